#pragma once

// "PNG" resources of the platform test program (SurfaceTestResources.rc).
#define SURFACE_TEST_PNG 101
// TGA data in a "PNG" resource: it decodes, but a PNG header probe finds no size.
#define SURFACE_TEST_TGA 102
// PNG signature followed by bytes that are no picture.
#define SURFACE_TEST_BROKEN 103
