/*
 * Runs SSurface and SShader against a real Direct2D device through SGpu. Each fixture test starts
 * the platform and gives its SGpu a 32 by 32 offscreen target. It then makes surfaces from images,
 * copies, resources or a rectangle of the target, and reads the bitmaps back through ReadBitmap.
 * The tests pin down byte order and alpha in the two bitmaps a surface keeps, in-place pixel
 * updates, and which surfaces the renderer lists and deletes. They also cover recovery after a
 * device loss, and how effects are listed, hold input surfaces and let go of them.
 */
#include "platform/SSurface.h"

#include <d2d1_1.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "platform/SShader.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/PassThroughEffect.h"
#include "tests/platform/PlatformTestSetup.h"
#include "tests/platform/SurfaceTestResources.h"

namespace
{
// A 32-bit image of one colour.
void MakeImage(SImage* image, int width, int height, int bits, const uint8_t rgba[4])
{
    // An ASSERT failing here returns from this helper only, so the calling test carries on. Pixels
    // sit four bytes apart at both depths; at 24 bits only three bytes are copied, so the fourth
    // keeps whatever Create left there.
    ASSERT_TRUE(image->Create(width, height, bits));
    for (int i = 0; i < width * height; i++)
        std::memcpy(image->GetPixels() + i * 4, rgba, bits == 32 ? 4 : 3);
}

class SurfaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the shared application's device. The offscreen target gives gpu a
        // device context; without one, the idle SGpu in NeedsPixelsAndADeviceContext makes no
        // surfaces.
        StartPlatformForTests();
        ASSERT_TRUE(g_gpuApp->HasDevice());
        ASSERT_TRUE(gpu.CreateOffscreen(32, 32));
    }

    // The bitmap's bytes (B, G, R, A rows), through a CPU-readable copy.
    std::vector<uint8_t> ReadBitmap(ID2D1Bitmap* bitmap)
    {
        std::vector<uint8_t> bytes;
        const D2D1_SIZE_U size = bitmap->GetPixelSize();
        const D2D1_BITMAP_PROPERTIES1 properties = D2D1::BitmapProperties1(
            D2D1_BITMAP_OPTIONS_CPU_READ | D2D1_BITMAP_OPTIONS_CANNOT_DRAW,
            D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
        ID2D1Bitmap1* readable = nullptr;
        // If the readable bitmap cannot be made, an empty vector comes back and the calling test
        // fails on its size check.
        if (FAILED(gpu.GetDeviceContext()->CreateBitmap(size, nullptr, 0, &properties, &readable)))
            return bytes;
        D2D1_MAPPED_RECT mapped = {};
        if (SUCCEEDED(readable->CopyFromBitmap(nullptr, bitmap, nullptr)) &&
            SUCCEEDED(readable->Map(D2D1_MAP_OPTIONS_READ, &mapped)))
        {
            // Rows are copied one at a time because the mapped pitch can be wider than width × 4;
            // only the pixel bytes of each row are kept.
            for (UINT32 y = 0; y < size.height; y++)
                bytes.insert(bytes.end(), mapped.bits + y * mapped.pitch, mapped.bits + y * mapped.pitch + size.width * 4);
            readable->Unmap();
        }
        readable->Release();
        return bytes;
    }

    SGpu gpu;
};

TEST_F(SurfaceTest, HoldsStraightColourChannelSwapped)
{
    SImage translucent;
    const uint8_t colour[4] = {200, 100, 50, 128};
    MakeImage(&translucent, 2, 2, 32, colour);
    SSurface* surface = gpu.CreateSurface(&translucent);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetBitmap(), nullptr);
    EXPECT_EQ(surface->GetImage(), &translucent);
    EXPECT_EQ(surface->GetWidth(), 2);
    // For a 2 by 2 image the stride is 2 × 4 = 8 bytes and the byte size is 8 × 2 = 16.
    EXPECT_EQ(surface->GetStride(), 8);
    EXPECT_EQ(surface->GetByteSize(), 16);
    const std::vector<uint8_t> straight = ReadBitmap(surface->GetBitmap());
    ASSERT_EQ(straight.size(), 16u);
    // The plain bitmap keeps straight colour, not premultiplied, with red and blue swapped: RGBA
    // 200, 100, 50, 128 reads back as 50, 100, 200, 128.
    EXPECT_EQ(straight[0], 50);
    EXPECT_EQ(straight[1], 100);
    EXPECT_EQ(straight[2], 200);
    EXPECT_EQ(straight[3], 128);

    // The copy for drawing without the blend effect is truly premultiplied.
    ASSERT_NE(surface->GetPremultipliedBitmap(), nullptr);
    const std::vector<uint8_t> premultiplied = ReadBitmap(surface->GetPremultipliedBitmap());
    ASSERT_EQ(premultiplied.size(), 16u);
    // The expected bytes truncate: 6400 / 255 gives 25, and 25600 / 255 gives 100.
    EXPECT_EQ(premultiplied[0], 50 * 128 / 255);
    EXPECT_EQ(premultiplied[2], 200 * 128 / 255);
    EXPECT_EQ(premultiplied[3], 128);

    // A 24-bit image is opaque whatever its alpha bytes hold.
    SImage opaque;
    const uint8_t solid[4] = {10, 20, 30, 0};
    MakeImage(&opaque, 2, 1, 24, solid);
    SSurface* opaqueSurface = gpu.CreateSurface(&opaque);
    ASSERT_NE(opaqueSurface, nullptr);
    const std::vector<uint8_t> bytes = ReadBitmap(opaqueSurface->GetBitmap());
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[2], 10);
    EXPECT_EQ(bytes[3], 255);
    // Both surfaces came from CreateSurface, so both are on gpu's list.
    EXPECT_EQ(gpu.GetSurfaceCount(), 2);
}

// Pixels changed in the image reach the bitmaps already made, which stay
// the same objects: straight colour in one, premultiplied in the other.
TEST_F(SurfaceTest, UpdatePixelsCopiesTheImageIntoTheKeptBitmaps)
{
    struct Row
    {
        int bits;
        uint8_t first[4];
        uint8_t second[4];
        uint8_t straight[4];       // B, G, R, A of the plain bitmap after the update
        uint8_t premultiplied[4];  // of the premultiplied one
    };
    // In the 32-bit row, 240 × 51 / 255 = 48, 80 × 51 / 255 = 16 and 40 × 51 / 255 = 8. In the
    // 24-bit row the alpha byte 7 is ignored, and both bitmaps read fully opaque.
    const Row rows[] = {
        {32, {200, 100, 50, 128}, {40, 80, 240, 51}, {240, 80, 40, 51}, {240 * 51 / 255, 80 * 51 / 255, 40 * 51 / 255, 51}},
        {24, {10, 20, 30, 0}, {90, 60, 30, 7}, {30, 60, 90, 255}, {30, 60, 90, 255}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bits);
        SImage image;
        MakeImage(&image, 3, 2, row.bits, row.first);
        // Built on the stack, not through gpu, so it is not on gpu's list; the fourth argument
        // false borrows the image instead of copying it.
        SSurface surface(&gpu, &image, false, false);
        ID2D1Bitmap* plain = surface.GetBitmap();
        ID2D1Bitmap* premultiplied = surface.GetPremultipliedBitmap();
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(premultiplied, nullptr);
        // Without alpha one bitmap holds both.
        EXPECT_EQ(premultiplied == plain, row.bits == 24);
        // The same buffer, new pixels.
        const uint8_t* pixels = image.GetPixels();
        for (int i = 0; i < 6; i++)
            std::memcpy(image.GetPixels() + i * 4, row.second, 4);
        ASSERT_EQ(image.GetPixels(), pixels);

        // The update succeeds and keeps the same bitmap objects, so anything holding plain or
        // premultiplied draws the new pixels.
        EXPECT_TRUE(surface.UpdatePixels());
        EXPECT_EQ(surface.GetBitmap(), plain);
        EXPECT_EQ(surface.GetPremultipliedBitmap(), premultiplied);
        const std::vector<uint8_t> straightBytes = ReadBitmap(plain);
        const std::vector<uint8_t> premultipliedBytes = ReadBitmap(premultiplied);
        ASSERT_EQ(straightBytes.size(), 24u);
        ASSERT_EQ(premultipliedBytes.size(), 24u);
        for (int i = 0; i < 24; i++)
        {
            EXPECT_EQ(straightBytes[i], row.straight[i % 4]) << i;
            EXPECT_EQ(premultipliedBytes[i], row.premultiplied[i % 4]) << i;
        }
    }
}

// The buffer the pixels are converted in is kept between updates; a surface
// made again at another size after a device loss must not reuse it at the
// old size.
TEST_F(SurfaceTest, UpdatePixelsFollowsASurfaceMadeAgainAtAnotherSize)
{
    const uint8_t first[4] = {1, 2, 3, 255};
    const uint8_t second[4] = {200, 150, 100, 255};
    SImage image;
    MakeImage(&image, 2, 2, 24, first);
    SSurface surface(&gpu, &image, false, false);
    // This first update fills the conversion buffer at the 2 by 2 size.
    ASSERT_TRUE(surface.UpdatePixels());

    // The image is remade at 40 by 30, and the bitmaps are then released and made again, as the
    // comment above describes for a device loss.
    MakeImage(&image, 40, 30, 24, second);
    surface.ReleaseBitmaps();
    ASSERT_TRUE(surface.Create());
    const uint8_t third[4] = {9, 8, 7, 255};
    for (int i = 0; i < 40 * 30; i++)
        std::memcpy(image.GetPixels() + i * 4, third, 4);
    ASSERT_TRUE(surface.UpdatePixels());
    const std::vector<uint8_t> bytes = ReadBitmap(surface.GetBitmap());
    // The bitmap holds 40 × 30 × 4 = 4800 bytes, and every pixel must read B 7, G 8, R 9 from RGB
    // 9, 8, 7, which needs a conversion buffer sized for the new image.
    ASSERT_EQ(bytes.size(), 40u * 30u * 4u);
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        ASSERT_EQ(bytes[i], 7) << i;
        ASSERT_EQ(bytes[i + 1], 8) << i;
        ASSERT_EQ(bytes[i + 2], 9) << i;
        ASSERT_EQ(bytes[i + 3], 255) << i;
    }
}

// A surface that cannot take the image's pixels as they are says so, and
// the caller makes it again.
TEST_F(SurfaceTest, UpdatePixelsRefusesWhatItCannotCopyInPlace)
{
    const uint8_t colour[4] = {1, 2, 3, 255};
    SImage image;
    MakeImage(&image, 4, 4, 32, colour);

    SSurface resized(&gpu, &image, false, false);
    ASSERT_NE(resized.GetBitmap(), nullptr);
    SImage larger;
    MakeImage(&larger, 5, 4, 32, colour);
    // CopyFrom makes the image 5 by 4 while the surface's bitmaps stay 4 by 4, so the update is
    // refused and the width still reports 4.
    ASSERT_TRUE(image.CopyFrom(larger));
    EXPECT_FALSE(resized.UpdatePixels());
    EXPECT_EQ(resized.GetWidth(), 4);

    SSurface released(&gpu, &image, false, false);
    ASSERT_NE(released.GetBitmap(), nullptr);
    // With its bitmaps released, the surface has nothing to copy into.
    released.ReleaseBitmaps();
    EXPECT_FALSE(released.UpdatePixels());

    // One bitmap held both forms of an opaque image; with alpha they differ.
    SImage opaque;
    MakeImage(&opaque, 4, 4, 24, colour);
    SSurface shared(&gpu, &opaque, false, false);
    ASSERT_EQ(shared.GetPremultipliedBitmap(), shared.GetBitmap());
    // Recreating opaque at 32 bits gives it alpha, which the one shared bitmap cannot hold in both
    // forms.
    ASSERT_TRUE(opaque.Create(4, 4, 32));
    EXPECT_FALSE(shared.UpdatePixels());

    // A surface made from a resource has no image to copy from.
    SSurface resource(&gpu, SURFACE_TEST_PNG);
    ASSERT_NE(resource.GetBitmap(), nullptr);
    EXPECT_FALSE(resource.UpdatePixels());
}

TEST_F(SurfaceTest, NeedsPixelsAndADeviceContext)
{
    SImage empty;
    // Each call lacks pixels or a source: a null or empty image, resource id 0, or no rectangle.
    EXPECT_EQ(gpu.CreateSurface(nullptr), nullptr);
    EXPECT_EQ(gpu.CreateSurface(&empty), nullptr);
    EXPECT_EQ(gpu.CreateSurfaceCopy(&empty), nullptr);
    EXPECT_EQ(gpu.CreateSurfaceFromResource(0), nullptr);
    EXPECT_EQ(gpu.CreateSurfaceFromTarget(nullptr), nullptr);

    // idle has no offscreen target and so no device context; even valid input gives nothing, and
    // none of these failed calls leaves a surface on gpu's list.
    SGpu idle;
    SImage image;
    const uint8_t colour[4] = {1, 2, 3, 4};
    MakeImage(&image, 1, 1, 32, colour);
    EXPECT_EQ(idle.CreateSurface(&image), nullptr);
    EXPECT_EQ(idle.CreateSurfaceFromResource(SURFACE_TEST_PNG), nullptr);
    const REC2 rect = {0, 0, 1, 1};
    EXPECT_EQ(idle.CreateSurfaceFromTarget(&rect), nullptr);
    EXPECT_EQ(gpu.GetSurfaceCount(), 0);
}

TEST_F(SurfaceTest, DeletesOnlySurfacesOfItsList)
{
    SImage image;
    const uint8_t colour[4] = {1, 2, 3, 255};
    MakeImage(&image, 1, 1, 32, colour);
    SSurface* listed[5];
    for (SSurface*& surface : listed)
        surface = gpu.CreateSurface(&image);
    EXPECT_EQ(gpu.GetSurfaceCount(), 5);

    // A surface that gpu did not create is not on its list, so DeleteSurface refuses it, and null
    // too, without changing the count.
    SSurface outside(&gpu, &image, false, false);
    EXPECT_NE(outside.GetBitmap(), nullptr);
    EXPECT_FALSE(gpu.DeleteSurface(&outside));
    EXPECT_FALSE(gpu.DeleteSurface(nullptr));
    EXPECT_EQ(gpu.GetSurfaceCount(), 5);

    // Found by address whatever the creation order.
    EXPECT_TRUE(gpu.DeleteSurface(listed[3]));
    EXPECT_TRUE(gpu.DeleteSurface(listed[0]));
    // A second delete of the same address fails because it is no longer listed; only the address
    // is compared.
    EXPECT_FALSE(gpu.DeleteSurface(listed[0]));
    EXPECT_TRUE(gpu.DeleteSurface(listed[4]));
    EXPECT_EQ(gpu.GetSurfaceCount(), 2);
    // Deleting surfaces that borrow the image leaves the image's pixels in place.
    EXPECT_FALSE(image.IsEmpty());
}

TEST_F(SurfaceTest, OwnsThePrivateCopyItMakes)
{
    SImage image;
    const uint8_t colour[4] = {9, 8, 7, 6};
    MakeImage(&image, 3, 2, 32, colour);
    // The caller says it does not own the image; the copy is the surface's
    // all the same (nobody else could free it).
    SSurface* copy = new SSurface(&gpu, &image, false, true);
    EXPECT_TRUE(copy->OwnsImage());
    ASSERT_NE(copy->GetImage(), &image);
    EXPECT_EQ(copy->GetImage()->GetWidth(), 3);
    image.GetPixels()[0] = 99;
    EXPECT_EQ(copy->GetImage()->GetPixels()[0], 9);
    delete copy;

    // CreateSurfaceCopy puts the surface on the list, and that surface owns its copy too.
    SSurface* listed = gpu.CreateSurfaceCopy(&image);
    ASSERT_NE(listed, nullptr);
    EXPECT_TRUE(listed->OwnsImage());
    EXPECT_NE(listed->GetImage(), &image);

    SSurface borrowed(&gpu, &image, false, false);
    EXPECT_FALSE(borrowed.OwnsImage());
    EXPECT_EQ(borrowed.GetImage(), &image);
}

TEST_F(SurfaceTest, DecodesResourcesAndTakesTheSizeOfTheDecodedPicture)
{
    SSurface* png = gpu.CreateSurfaceFromResource(SURFACE_TEST_PNG);
    ASSERT_NE(png, nullptr);
    EXPECT_NE(png->GetBitmap(), nullptr);
    // Resource surfaces keep no SImage. Width, height and byte size come from the decoded picture:
    // 3 × 2 × 4 = 24.
    EXPECT_EQ(png->GetImage(), nullptr);
    EXPECT_EQ(png->GetWidth(), 3);
    EXPECT_EQ(png->GetHeight(), 2);
    EXPECT_EQ(png->GetByteSize(), 24);
    const std::vector<uint8_t> bytes = ReadBitmap(png->GetBitmap());
    ASSERT_EQ(bytes.size(), 24u);
    // Second pixel: straight (200, 100, 50, 128).
    EXPECT_EQ(bytes[4], 50);
    EXPECT_EQ(bytes[6], 200);
    EXPECT_EQ(bytes[7], 128);

    // TGA data has no size a header probe can read; the decoder knows it.
    SSurface* tga = gpu.CreateSurfaceFromResource(SURFACE_TEST_TGA);
    ASSERT_NE(tga, nullptr);
    EXPECT_NE(tga->GetBitmap(), nullptr);
    EXPECT_EQ(tga->GetWidth(), 3);
    EXPECT_EQ(tga->GetHeight(), 2);
    // The TGA resource must decode to exactly the same bytes as the PNG.
    EXPECT_EQ(ReadBitmap(tga->GetBitmap()), bytes);

    // Undecodable and missing resources give listed surfaces without a bitmap.
    SSurface* broken = gpu.CreateSurfaceFromResource(SURFACE_TEST_BROKEN);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetBitmap(), nullptr);
    EXPECT_EQ(broken->GetWidth(), 0);
    SSurface* missing = gpu.CreateSurfaceFromResource(4242);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetBitmap(), nullptr);
    // png, tga, broken and missing are all listed, so each can be deleted through gpu whether or
    // not it decoded.
    EXPECT_EQ(gpu.GetSurfaceCount(), 4);
}

TEST_F(SurfaceTest, CaptureUnderClipsKeepsThemInForce)
{
    ASSERT_TRUE(gpu.BeginDraw());
    ID2D1DeviceContext* context = gpu.GetDeviceContext();
    context->Clear(D2D1::ColorF(0, 0, 0, 1));
    const REC2 left = {0, 0, 16, 32};
    gpu.FillRectangle(&left, 0xFF0000FF);
    const REC2 outer = {4, 4, 24, 24};
    const REC2 inner = {8, 8, 8, 8};
    // The outer clip spans 4 to 28 on the target. After the 2, 2 translate the inner clip lands at
    // 10 to 18, so their intersection is {10, 10, 8, 8}.
    gpu.PushClip(&outer);
    gpu.PushTranslate(2, 2);
    gpu.PushClip(&inner);

    // {12, 0, 8, 8} in the current transform is {14, 2, 8, 8} on the target:
    // half red, half black, and outside both clips.
    const REC2 part = {12, 0, 8, 8};
    // The capture reads target pixels outside the clips and comes back as an owned SImage in R, G,
    // B, A order, as pixels[0] = 255 for the red fill shows.
    SSurface* capture = gpu.CreateSurfaceFromTarget(&part);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetWidth(), 8);
    EXPECT_EQ(capture->GetHeight(), 8);
    ASSERT_NE(capture->GetImage(), nullptr);
    EXPECT_TRUE(capture->OwnsImage());
    const uint8_t* pixels = capture->GetImage()->GetPixels();
    EXPECT_EQ(pixels[0], 255);      // target x 14: red
    EXPECT_EQ(pixels[2 * 4], 0);    // target x 16: black
    EXPECT_EQ(pixels[2 * 4 + 3], 255);

    // Both clips still hold: a fill of everything reaches only their
    // intersection {10, 10, 8, 8}, and the transform is unchanged.
    EXPECT_EQ(gpu.GetClipDepth(), 2);
    const REC2 everything = {-10, -10, 100, 100};
    gpu.FillRectangle(&everything, 0xFF00FF00);
    gpu.PopClip();
    gpu.PopClip();
    gpu.PopTransform(1);
    ASSERT_TRUE(gpu.EndDraw());
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(gpu, &target));
    // (12, 12) is inside both clips, and (9, 12), left of them, keeps the red of the first fill.
    // (12, 18) is one row below the intersection, and (17, 17) is its last pixel.
    EXPECT_EQ(target.Green(12, 12), 255);
    EXPECT_EQ(target.Green(9, 12), 0);
    EXPECT_EQ(target.Red(9, 12), 255);
    EXPECT_EQ(target.Green(12, 18), 0);
    EXPECT_EQ(target.Green(17, 17), 255);
}

TEST_F(SurfaceTest, ListedSurfacesComeBackAfterADeviceLoss)
{
    SImage image;
    const uint8_t colour[4] = {0, 0, 255, 255};
    MakeImage(&image, 4, 4, 32, colour);
    SSurface* surface = gpu.CreateSurface(&image);
    ASSERT_NE(surface, nullptr);
    SSurface* resource = gpu.CreateSurfaceFromResource(SURFACE_TEST_PNG);
    ASSERT_NE(resource->GetBitmap(), nullptr);

    ASSERT_TRUE(gpu.BeginDraw());
    // The simulated loss makes EndDraw fail and releases every listed surface's bitmap, while the
    // surfaces themselves stay listed.
    gpu.SimulateDeviceLossAtNextEndDraw();
    EXPECT_FALSE(gpu.EndDraw());
    EXPECT_EQ(surface->GetBitmap(), nullptr);
    EXPECT_EQ(resource->GetBitmap(), nullptr);
    EXPECT_EQ(gpu.GetSurfaceCount(), 2);

    // The next BeginDraw remakes the bitmaps from the image and from the resource, so both
    // surfaces can draw again.
    ASSERT_TRUE(gpu.BeginDraw());
    EXPECT_NE(surface->GetBitmap(), nullptr);
    EXPECT_NE(resource->GetBitmap(), nullptr);
    EXPECT_EQ(resource->GetWidth(), 3);
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 0, 1));
    const REC2 destination = {0, 0, 4, 4};
    gpu.DrawSurface(surface, &destination, IMAGE_MODE_TOP_LEFT, nullptr, nullptr);
    ASSERT_TRUE(gpu.EndDraw());
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(gpu, &target));
    // The 4 by 4 blue image drawn at the top left covers (1, 1) but not (5, 5).
    EXPECT_EQ(target.Blue(1, 1), 255);
    EXPECT_EQ(target.Blue(5, 5), 0);
}

TEST_F(SurfaceTest, ReleaseDeletesEverySurface)
{
    SImage image;
    const uint8_t colour[4] = {1, 1, 1, 255};
    MakeImage(&image, 1, 1, 32, colour);
    gpu.CreateSurface(&image);
    gpu.CreateSurfaceCopy(&image);
    ASSERT_NE(gpu.GetDefaultEffect(), nullptr);
    // Release deletes both listed surfaces, the borrowing one and the copying one, and drops the
    // default effect; the caller's image survives.
    gpu.Release();
    EXPECT_EQ(gpu.GetSurfaceCount(), 0);
    EXPECT_EQ(gpu.GetDefaultEffect(), nullptr);
    EXPECT_FALSE(image.IsEmpty());
}

TEST_F(SurfaceTest, EffectInstancesCarryTheFlagsOfTheirClass)
{
    SShader* blend = gpu.GetDefaultEffect();
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetClassId(), SHADER_BLEND);
    // The default effect is the real blend class, not a pseudo one.
    EXPECT_FALSE(blend->IsPseudo());

    const struct
    {
        GUID classId;
        bool pseudo;
        bool background;
        bool scale;
    } cases[] = {
        {SHADER_NONE, true, false, false},      {SHADER_SOFTLIGHT, false, true, false},
        {SHADER_FIRE, false, false, true},      {SHADER_RAIN, false, false, true},
        {SHADER_GRAYSCALE, false, false, false},
    };
    for (const auto& c : cases)
    {
        SShader* shader = SShader::Create(&gpu, c.classId);
        ASSERT_NE(shader, nullptr);
        EXPECT_FALSE(shader->IsExternal());
        EXPECT_EQ(shader->IsPseudo(), c.pseudo);
        EXPECT_EQ(shader->NeedsBackground(), c.background);
        EXPECT_EQ(shader->NeedsScale(), c.scale);
        EXPECT_TRUE(shader->GetFollowers().IsEmpty());
        EXPECT_TRUE(shader->GetInputs().IsEmpty());
        // A pseudo class has flags but no Direct2D effect behind it.
        if (c.pseudo)
        {
            EXPECT_EQ(shader->GetEffect(), nullptr);
        }
        delete shader;
    }
}

// The scale and input surfaces go to the Direct2D effect, or, where Direct2D
// cannot make custom effects (Wine), to a stand-in.
TEST_F(SurfaceTest, EffectsTakeTheirScaleAndOwnTheirInputSurfaces)
{
    SImage image;
    const uint8_t colour[4] = {1, 2, 3, 255};
    MakeImage(&image, 2, 2, 32, colour);
    SSurface* texture = gpu.CreateSurface(&image);
    ASSERT_NE(texture, nullptr);
    // Where the device cannot draw effects, a PassThroughEffect holding the texture's bitmap takes
    // the Direct2D effect's place, so properties and inputs can still be checked; the test drops
    // its own reference once SetEffect has it.
    const auto make = [&](REFCLSID classId) {
        SShader* shader = SShader::Create(&gpu, classId);
        EXPECT_EQ(shader->GetEffect() != nullptr, gpu.CanDrawEffects());
        if (!shader->GetEffect())
        {
            PassThroughEffect* standIn = new PassThroughEffect(texture->GetBitmap());
            shader->SetEffect(standIn);
            standIn->Release();
        }
        return shader;
    };
    // Reads one four-byte float property by index; -1 stays if nothing is written.
    const auto value = [](SShader* shader, UINT32 index) {
        float v = -1.0f;
        shader->GetEffect()->GetValue(index, D2D1_PROPERTY_TYPE_UNKNOWN, reinterpret_cast<BYTE*>(&v), 4);
        return v;
    };

    SShader* fire = make(SHADER_FIRE);
    fire->SetScale(2.0f, 3.0f, 1.5f);
    // Fire takes its three scale values at property indices 4, 5 and 6; rain takes only the first
    // two, at 7 and 8.
    EXPECT_EQ(value(fire, 4), 2.0f);
    EXPECT_EQ(value(fire, 5), 3.0f);
    EXPECT_EQ(value(fire, 6), 1.5f);
    SShader* rain = make(SHADER_RAIN);
    rain->SetScale(2.0f, 3.0f, 1.5f);
    EXPECT_EQ(value(rain, 7), 2.0f);
    EXPECT_EQ(value(rain, 8), 3.0f);

    // Only a class with a second input that no one else fills takes one.
    SShader* soft = make(SHADER_SOFTLIGHT);
    SShader* grey = make(SHADER_GRAYSCALE);
    // Neither softlight nor grayscale takes the texture; grain refuses null and takes the texture
    // as its one listed input.
    EXPECT_FALSE(soft->SetInputSurface(texture));
    EXPECT_FALSE(grey->SetInputSurface(texture));
    SShader* grain = make(SHADER_GRAIN);
    EXPECT_FALSE(grain->SetInputSurface(nullptr));
    ASSERT_TRUE(grain->SetInputSurface(texture));
    EXPECT_EQ(grain->GetInputs().GetCount(), 1);
    ID2D1Image* input = nullptr;
    // GetInput adds a reference, so input is released after the comparison; index 1 is the
    // effect's second input.
    grain->GetEffect()->GetInput(1, &input);
    EXPECT_EQ(input, texture->GetBitmap());
    if (input)
        input->Release();

    // An input surface goes with the effect's device objects, as at a device
    // loss, and is not given back.
    grain->ReleaseEffect();
    EXPECT_EQ(grain->GetEffect(), nullptr);
    EXPECT_TRUE(grain->GetInputs().IsEmpty());
    // The texture was on gpu's list and has now been deleted, so the count is 0 and texture must
    // not be used after this.
    EXPECT_EQ(gpu.GetSurfaceCount(), 0);
    for (SShader* shader : {fire, rain, soft, grey, grain})
        delete shader;
}

// An effect of the renderer, with a stand-in where Direct2D cannot make the
// custom effect (Wine), so that it can take input surfaces.
SShader* EffectWithInputs(SGpu* gpu, REFCLSID classId, ID2D1Image* placeholder)
{
    SShader* shader = SShader::Create(gpu, classId);
    if (!shader->GetEffect())
    {
        PassThroughEffect* standIn = new PassThroughEffect(placeholder);
        shader->SetEffect(standIn);
        standIn->Release();
    }
    return shader;
}

// What the Direct2D effect reads as input 1 (not referenced).
ID2D1Image* SecondInput(SShader* shader)
{
    ID2D1Image* input = nullptr;
    shader->GetEffect()->GetInput(1, &input);
    if (input)
        input->Release();
    return input;
}

TEST_F(SurfaceTest, EffectsStayListedWithTheirRendererUntilDeleted)
{
    EXPECT_EQ(gpu.GetEffectCount(), 0);
    SShader* head = SShader::Create(&gpu, SHADER_NONE);
    SShader* grey = SShader::Create(&gpu, SHADER_GRAYSCALE);
    SShader* fire = SShader::Create(&gpu, SHADER_FIRE);
    EXPECT_EQ(gpu.GetEffectCount(), 3);
    // SShader::Create lists each effect with gpu, the pseudo one included. head is followed by
    // grey and then fire, and fire is also followed by grey.
    head->AddFollower(grey);
    head->AddFollower(fire);
    fire->AddFollower(grey);

    // A deleted effect leaves the list and every chain that named it.
    delete grey;
    EXPECT_EQ(gpu.GetEffectCount(), 2);
    ASSERT_EQ(head->GetFollowers().GetCount(), 1);
    EXPECT_EQ(head->GetFollowers()[0], fire);
    EXPECT_TRUE(fire->GetFollowers().IsEmpty());

    SImage image;
    const uint8_t colour[4] = {0, 200, 0, 255};
    MakeImage(&image, 4, 4, 32, colour);
    SSurface* surface = gpu.CreateSurface(&image);
    ASSERT_TRUE(gpu.BeginDraw());
    const REC2 destination = {0, 0, 4, 4};
    // Drawing through what remains of the chain, head then fire, must still end the draw
    // successfully.
    gpu.DrawSurface(surface, &destination, IMAGE_MODE_TOP_LEFT, nullptr, head);
    EXPECT_TRUE(gpu.EndDraw());
    delete head;
    delete fire;
    // Each delete takes its effect off gpu's list.
    EXPECT_EQ(gpu.GetEffectCount(), 0);
}

TEST_F(SurfaceTest, DeletingASurfaceTakesItOutOfEveryEffect)
{
    SImage image;
    const uint8_t colour[4] = {1, 2, 3, 255};
    MakeImage(&image, 2, 2, 32, colour);
    SSurface* placeholder = gpu.CreateSurface(&image);
    SSurface* texture = gpu.CreateSurface(&image);
    ASSERT_NE(texture, nullptr);
    SShader* grain = EffectWithInputs(&gpu, SHADER_GRAIN, placeholder->GetBitmap());
    SShader* curve = EffectWithInputs(&gpu, SHADER_CURVE, placeholder->GetBitmap());
    ASSERT_TRUE(grain->SetInputSurface(texture));
    ASSERT_TRUE(curve->SetInputSurface(texture));

    // A surface of another renderer stays with it.
    SGpu other;
    ASSERT_TRUE(other.CreateOffscreen(4, 4));
    SSurface* foreign = other.CreateSurface(&image);
    // foreign belongs to other, so grain refuses it and keeps its one input.
    EXPECT_FALSE(grain->SetInputSurface(foreign));
    EXPECT_EQ(grain->GetInputs().GetCount(), 1);

    // Deleting through gpu takes texture out of both effects' input lists and out of their
    // Direct2D inputs.
    EXPECT_TRUE(gpu.DeleteSurface(texture));
    EXPECT_TRUE(grain->GetInputs().IsEmpty());
    EXPECT_TRUE(curve->GetInputs().IsEmpty());
    EXPECT_EQ(SecondInput(grain), nullptr);
    EXPECT_EQ(SecondInput(curve), nullptr);

    // Their release has nothing more to delete.
    grain->ReleaseEffect();
    curve->ReleaseEffect();
    // gpu still lists placeholder, and other still lists foreign.
    EXPECT_EQ(gpu.GetSurfaceCount(), 1);
    EXPECT_EQ(other.GetSurfaceCount(), 1);
    delete grain;
    delete curve;
}

// Ways in which a renderer lets go of its effects' device objects.
enum class LetGo
{
    NewOffscreenTarget,
    DeviceLoss,
    RendererDeleted,
};

class EffectLetGo : public SurfaceTest, public testing::WithParamInterface<LetGo>
{
};

TEST_P(EffectLetGo, InputSurfacesGoBeforeTheRendererDeletesThem)
{
    // Allocated on the heap so that the RendererDeleted case can delete it partway through the
    // test.
    SGpu* renderer = new SGpu;
    ASSERT_TRUE(renderer->CreateOffscreen(16, 16));
    SImage image;
    const uint8_t colour[4] = {1, 2, 3, 255};
    MakeImage(&image, 2, 2, 32, colour);
    SSurface* texture = renderer->CreateSurface(&image);
    ASSERT_NE(texture, nullptr);
    SShader* grain = EffectWithInputs(renderer, SHADER_GRAIN, texture->GetBitmap());
    ASSERT_TRUE(grain->SetInputSurface(texture));

    switch (GetParam())
    {
    case LetGo::NewOffscreenTarget:
        // What the layout editor does at every layout.
        ASSERT_TRUE(renderer->CreateOffscreen(8, 8));
        break;
    case LetGo::DeviceLoss:
        ASSERT_TRUE(renderer->BeginDraw());
        renderer->SimulateDeviceLossAtNextEndDraw();
        EXPECT_FALSE(renderer->EndDraw());
        break;
    case LetGo::RendererDeleted:
        delete renderer;
        renderer = nullptr;
        break;
    }
    // Each way of letting go empties grain's inputs and drops its Direct2D effect, and the
    // texture, which was its input, is deleted with them.
    EXPECT_TRUE(grain->GetInputs().IsEmpty());
    EXPECT_EQ(grain->GetEffect(), nullptr);
    if (renderer)
    {
        EXPECT_EQ(renderer->GetSurfaceCount(), 0);
        // Still the renderer's: made again with its next resources.
        EXPECT_EQ(renderer->GetEffectCount(), 1);
        ASSERT_TRUE(renderer->BeginDraw());
        EXPECT_EQ(grain->GetEffect() != nullptr, renderer->CanDrawEffects());
        EXPECT_TRUE(renderer->EndDraw());
    }
    else
    {
        // Deleting the renderer also detaches the effect from it.
        EXPECT_EQ(grain->GetGpu(), nullptr);
    }
    delete grain;
    if (renderer)
    {
        // Deleting grain takes it off the renderer's list.
        EXPECT_EQ(renderer->GetEffectCount(), 0);
        delete renderer;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EffectLetGo,
                         testing::Values(LetGo::NewOffscreenTarget, LetGo::DeviceLoss, LetGo::RendererDeleted));
}  // namespace
