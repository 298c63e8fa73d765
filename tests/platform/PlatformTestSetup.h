#pragma once

// What the framework's start-up provides to windows, the renderer and fonts,
// brought up once per test process: the window and thread registry locks,
// the main thread's record, the cursors, the hidden-window class, the COM
// apartment, the GPU context and the default fonts. Tests call it first.
void StartPlatformForTests();
