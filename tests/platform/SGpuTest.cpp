/*
 * Tests the GPU renderer SGpu, which shares a global GPU context (g_gpuApp) with every other
 * renderer, on a 64 x 64 offscreen target and on visible windows. The GpuTest fixture starts the
 * platform and makes the offscreen target. Its helpers open a frame cleared to opaque black, fill
 * rectangles with brushes made from packed colours, and read the target's pixels back. The tests
 * then check brush colours, the transform and clip stacks, capture regions, release of the frame
 * lock on every path, and recovery after a lost device. DeviceOutage drops the shared device and
 * blocks new ones for the length of its scope. The window tests read the screen itself, or a
 * capture taken inside a frame.
 */
#include "platform/SGpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/SFont.h"
#include "platform/SImage.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
// Packed colours keep red in the low byte and alpha in the top byte, as the brush table below
// shows: 0x000000FF gives red 1.
constexpr unsigned int RED = 0xFF0000FF;
constexpr unsigned int GREEN = 0xFF00FF00;
constexpr unsigned int BLUE = 0xFFFF0000;

// Turns x, y, width, height into Direct2D's left, top, right, bottom, so Rect(8, 8, 8, 8) covers
// 8..16 on both axes.
D2D1_RECT_F Rect(float x, float y, float w, float h)
{
    return D2D1::RectF(x, y, x + w, y + h);
}

// The GPU context loses its device, and no device can be made while the
// guard lives (a driver being reset). The guard does not bring the device
// back: that is the renderers' job.
class DeviceOutage
{
public:
    // The shared context's objects are released before creation is blocked, so every renderer
    // meets a missing device until the destructor lifts the block.
    DeviceOutage()
    {
        g_gpuApp->Release();
        g_gpuApp->SimulateDeviceUnavailable(true);
    }
    // Lifting the block makes nothing by itself. A renderer's next BeginDraw does, as
    // RendererBringsTheDeviceBackAtItsNextFrame checks.
    ~DeviceOutage() { g_gpuApp->SimulateDeviceUnavailable(false); }
    // Copying is deleted, so each outage has exactly one destructor that lifts the block.
    DeviceOutage(const DeviceOutage&) = delete;
    DeviceOutage& operator=(const DeviceOutage&) = delete;
};

class GpuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        // The pixel coordinates in every GpuTest assume this live device and this 64 x 64 target.
        ASSERT_TRUE(g_gpuApp->HasDevice());
        ASSERT_TRUE(gpu.CreateOffscreen(64, 64));
    }

    // Begins a frame cleared to opaque black.
    void Begin(SGpu& renderer)
    {
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test carries
        // on after a refused begin.
        ASSERT_TRUE(renderer.BeginDraw());
        renderer.GetDeviceContext()->Clear(D2D1::ColorF(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void Fill(SGpu& renderer, const D2D1_RECT_F& rect, unsigned int colour)
    {
        // The brush's colour and opacity come from the packed value, following the rule BrushRule
        // checks.
        renderer.GetDeviceContext()->FillRectangle(rect, renderer.GetBrush(colour));
    }

    TargetPixels Read(SGpu& renderer)
    {
        TargetPixels pixels;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed read is reported and the pixels are returned anyway.
        EXPECT_TRUE(ReadTargetPixels(renderer, &pixels));
        return pixels;
    }

    SGpu gpu;
};

// Sizes below one on either axis are refused and leave the mode, the 64 width and the context as
// they were. A valid size after them remakes the target at 2 x 2.
TEST_F(GpuTest, OffscreenSizeBelowOneIsRefusedWithoutTouchingTheRenderer)
{
    EXPECT_FALSE(gpu.CreateOffscreen(0, 10));
    EXPECT_FALSE(gpu.CreateOffscreen(10, -1));
    EXPECT_EQ(gpu.GetMode(), GPU_MODE_OFFSCREEN);
    EXPECT_EQ(gpu.GetWidth(), 64);
    EXPECT_NE(gpu.GetDeviceContext(), nullptr);

    ASSERT_TRUE(gpu.CreateOffscreen(2, 2));
    EXPECT_EQ(gpu.GetWidth(), 2);
    EXPECT_EQ(gpu.GetHeight(), 2);
    const D2D1_SIZE_U size = gpu.GetTarget()->GetPixelSize();
    EXPECT_EQ(size.width, 2u);
    EXPECT_EQ(size.height, 2u);
    // The renderer's stroke styles must be the very objects the shared context holds, for each of
    // the STROKE_COUNT styles.
    for (int i = 0; i < STROKE_COUNT; i++)
        EXPECT_EQ(gpu.GetStrokeStyle(i), g_gpuApp->GetStrokeStyle(i));
}

// Thread body: it can only finish once the lock is free, so a timed-out wait means someone still
// holds it.
DWORD WINAPI TakeFrameLock(LPVOID parameter)
{
    SLock* lock = static_cast<SLock*>(parameter);
    lock->Lock();
    lock->Unlock();
    return 0;
}

TEST_F(GpuTest, RendererWithoutModeSkipsTheFrameAndLeavesTheLockFree)
{
    SGpu none;
    EXPECT_FALSE(none.BeginDraw());
    EXPECT_FALSE(none.EndDraw());
    EXPECT_EQ(none.GetBrush(RED), nullptr);
    // A renderer with no mode refuses the frame and gives no brush. The second thread proves its
    // frame lock was left free within 5 seconds.
    HANDLE thread = CreateThread(nullptr, 0, TakeFrameLock, &none.GetFrameLock(), 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
}

// Returns false both when the thread cannot be made and when it cannot take the lock within 5
// seconds.
bool LockIsFreeForAnotherThread(SLock& lock)
{
    HANDLE thread = CreateThread(nullptr, 0, TakeFrameLock, &lock, 0, nullptr);
    if (!thread)
        return false;
    const bool taken = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return taken;
}

TEST_F(GpuTest, FrameWhoseResourcesWentStillEndsAndFreesItsLock)
{
    Begin(gpu);
    // What a failed resize in the middle of a frame does.
    gpu.ReleaseResources();
    // EndDraw reports the failure but must still free the lock BeginDraw took.
    EXPECT_FALSE(gpu.EndDraw());
    EXPECT_TRUE(LockIsFreeForAnotherThread(gpu.GetFrameLock()));
    // An end without a frame frees nothing it does not hold.
    EXPECT_FALSE(gpu.EndDraw());
    // After the failed frame a normal one works again: it redraws the whole target green and
    // unlocks.
    Begin(gpu);
    Fill(gpu, Rect(0, 0, 64, 64), GREEN);
    EXPECT_TRUE(gpu.EndDraw());
    EXPECT_TRUE(LockIsFreeForAnotherThread(gpu.GetFrameLock()));
    EXPECT_EQ(Read(gpu).Green(10, 10), 255);
}

// The expected Direct2D channels lie in 0..1. Alpha is the effective one, the colour's alpha times
// the brush opacity.
struct BrushCase
{
    unsigned int colour;
    float red;
    float green;
    float blue;
    float alpha;
};

class BrushRule : public GpuTest, public testing::WithParamInterface<BrushCase>
{
};

TEST_P(BrushRule, AlphaZeroAndFullAreOpaqueOthersAreOpacity)
{
    const BrushCase& row = GetParam();
    ID2D1SolidColorBrush* brush = gpu.GetBrush(row.colour);
    ASSERT_NE(brush, nullptr);
    const D2D1_COLOR_F colour = brush->GetColor();
    EXPECT_FLOAT_EQ(colour.r, row.red);
    EXPECT_FLOAT_EQ(colour.g, row.green);
    EXPECT_FLOAT_EQ(colour.b, row.blue);
    // Multiplying colour alpha by opacity accepts either place for the alpha. An alpha byte of
    // 0x00 and one of 0xFF both count as fully opaque.
    EXPECT_FLOAT_EQ(colour.a * brush->GetOpacity(), row.alpha);

    // Over opaque black the colour lands scaled by its opacity.
    Begin(gpu);
    Fill(gpu, Rect(0, 0, 64, 64), row.colour);
    ASSERT_TRUE(gpu.EndDraw());
    const TargetPixels pixels = Read(gpu);
    // Over black each channel lands at channel x alpha x 255. For 0x80FFFFFF that is 128 per
    // channel, within 1.
    EXPECT_NEAR(pixels.Red(5, 5), row.red * row.alpha * 255, 1.0);
    EXPECT_NEAR(pixels.Green(5, 5), row.green * row.alpha * 255, 1.0);
    EXPECT_NEAR(pixels.Blue(5, 5), row.blue * row.alpha * 255, 1.0);
}

// In the last row 0x01FF8000 has red 0x00, green 0x80 (128/255), blue 0xFF and alpha 0x01. Its
// opacity of 1/255 shows that only a zero alpha byte counts as opaque.
INSTANTIATE_TEST_SUITE_P(Table, BrushRule,
                         testing::Values(BrushCase{0x00FFFFFF, 1, 1, 1, 1}, BrushCase{0xFFFFFFFF, 1, 1, 1, 1},
                                         BrushCase{0x80FFFFFF, 1, 1, 1, 128 / 255.0f},
                                         BrushCase{0x000000FF, 1, 0, 0, 1}, BrushCase{0xFF0000FF, 1, 0, 0, 1},
                                         BrushCase{0x800000FF, 1, 0, 0, 128 / 255.0f},
                                         BrushCase{0x01FF8000, 0, 128 / 255.0f, 1, 1 / 255.0f}));

// The scale pushed last applies first: (1, 1) scaled by 2 gives (2, 2), which the translation
// moves to (12, 22). The device context must carry the same matrix: _11 is the scale and _31 the x
// offset.
TEST_F(GpuTest, LastPushedTransformAppliesFirst)
{
    Begin(gpu);
    gpu.PushTranslate(10, 20);
    gpu.PushScale(2.0f, 2.0f);
    const D2D1_POINT_2F point = gpu.GetTransform().TransformPoint(D2D1::Point2F(1, 1));
    EXPECT_FLOAT_EQ(point.x, 12.0f);
    EXPECT_FLOAT_EQ(point.y, 22.0f);
    D2D1_MATRIX_3X2_F applied;
    gpu.GetDeviceContext()->GetTransform(&applied);
    EXPECT_FLOAT_EQ(applied._31, 10.0f);
    EXPECT_FLOAT_EQ(applied._11, 2.0f);
    // {1, 1, 1 x 1} becomes pixels 12..13 x 22..23.
    Fill(gpu, Rect(1, 1, 1, 1), RED);
    ASSERT_TRUE(gpu.EndDraw());
    const TargetPixels pixels = Read(gpu);
    EXPECT_EQ(pixels.Red(12, 22), 255);
    EXPECT_EQ(pixels.Red(13, 23), 255);
    // The pixels just left of, right of and below the 2 x 2 block stay black.
    EXPECT_EQ(pixels.Red(11, 22), 0);
    EXPECT_EQ(pixels.Red(14, 22), 0);
    EXPECT_EQ(pixels.Red(12, 24), 0);
}

// Works outside a frame. The zoom is one uniform scale, so (2, 5) goes to (6, 15).
TEST_F(GpuTest, ZoomScalesBothAxes)
{
    gpu.PushZoom(3.0f);
    const D2D1_POINT_2F point = gpu.GetTransform().TransformPoint(D2D1::Point2F(2, 5));
    EXPECT_FLOAT_EQ(point.x, 6.0f);
    EXPECT_FLOAT_EQ(point.y, 15.0f);
}

struct PopCase
{
    // Number of transforms to pop, the depth expected after, and where (1, 1) lands then.
    int count;
    int depthAfter;
    float x;
    float y;
};

class PopTransform : public GpuTest, public testing::WithParamInterface<PopCase>
{
};

// Popping more than was pushed (5 or 2) empties the stack to identity. Popping 1 drops only the
// scale, giving (11, 21). Popping 0 or -1 removes nothing, giving (12, 22). The context's applied
// matrix must follow the stack each time.
TEST_P(PopTransform, RemovesAtMostWhatWasPushed)
{
    const PopCase& row = GetParam();
    Begin(gpu);
    gpu.PushTranslate(10, 20);
    gpu.PushScale(2.0f, 2.0f);
    gpu.PopTransform(row.count);
    EXPECT_EQ(gpu.GetTransformDepth(), row.depthAfter);
    const D2D1_POINT_2F point = gpu.GetTransform().TransformPoint(D2D1::Point2F(1, 1));
    EXPECT_FLOAT_EQ(point.x, row.x);
    EXPECT_FLOAT_EQ(point.y, row.y);
    D2D1_MATRIX_3X2_F applied;
    gpu.GetDeviceContext()->GetTransform(&applied);
    EXPECT_FLOAT_EQ(applied._31, gpu.GetTransform()._31);
    EXPECT_FLOAT_EQ(applied._11, gpu.GetTransform()._11);
    EXPECT_TRUE(gpu.EndDraw());
}

INSTANTIATE_TEST_SUITE_P(Table, PopTransform,
                         testing::Values(PopCase{5, 0, 1, 1}, PopCase{2, 0, 1, 1}, PopCase{1, 1, 11, 21},
                                         PopCase{0, 2, 12, 22}, PopCase{-1, 2, 12, 22}));

// A push left open at EndDraw must not carry into the next frame: BeginDraw resets the depth to 0
// and the transform to identity.
TEST_F(GpuTest, EveryFrameStartsWithAnEmptyTransformStack)
{
    Begin(gpu);
    gpu.PushTranslate(5, 5);
    ASSERT_TRUE(gpu.EndDraw());
    Begin(gpu);
    EXPECT_EQ(gpu.GetTransformDepth(), 0);
    EXPECT_TRUE(gpu.GetTransform().IsIdentity());
    EXPECT_TRUE(gpu.EndDraw());
}

// REC2 is x, y, width, height. Nested clips intersect: 10..30 and 20..40 leave 20..30, so only
// (25, 25) turns green. The third clip keeps the translation it was pushed under even after that
// translation is popped, so blue stays inside 40..50. Surplus pops and a null clip leave the depth
// at 0.
TEST_F(GpuTest, ClipsNestAndFollowTheTransformOfTheirPush)
{
    Begin(gpu);
    const REC2 outer = {10, 10, 20, 20};
    const REC2 inner = {20, 20, 20, 20};
    gpu.PushClip(&outer);
    gpu.PushClip(&inner);
    EXPECT_EQ(gpu.GetClipDepth(), 2);
    Fill(gpu, Rect(0, 0, 64, 64), GREEN);
    gpu.PopClip();
    gpu.PopClip();
    EXPECT_EQ(gpu.GetClipDepth(), 0);
    Fill(gpu, Rect(0, 0, 4, 4), RED);  // no clip any more

    gpu.PushTranslate(40, 40);
    const REC2 moved = {0, 0, 10, 10};
    gpu.PushClip(&moved);
    gpu.PopTransform(1);
    Fill(gpu, Rect(0, 0, 64, 64), BLUE);  // still clipped to 40..50
    gpu.PopClip();
    gpu.PopClip();  // nothing left to pop: ignored
    gpu.PushClip(nullptr);
    EXPECT_EQ(gpu.GetClipDepth(), 0);
    ASSERT_TRUE(gpu.EndDraw());

    const TargetPixels pixels = Read(gpu);
    EXPECT_EQ(pixels.Green(25, 25), 255);
    EXPECT_EQ(pixels.Green(15, 15), 0);
    EXPECT_EQ(pixels.Green(35, 25), 0);
    EXPECT_EQ(pixels.Red(2, 2), 255);
    EXPECT_EQ(pixels.Blue(45, 45), 255);
    EXPECT_EQ(pixels.Blue(38, 45), 0);
    EXPECT_EQ(pixels.Blue(52, 45), 0);
}

// With no rect the capture is the whole target, 32-bit, with 4 bytes per pixel in rows of 64. It
// must equal the Direct3D readback byte for byte, the half-white square blended over red included.
TEST_F(GpuTest, CaptureMatchesTheTargetAsDirect3DReadsIt)
{
    Begin(gpu);
    Fill(gpu, Rect(0, 0, 32, 64), RED);
    Fill(gpu, Rect(8, 8, 8, 8), 0x80FFFFFF);
    ASSERT_TRUE(gpu.EndDraw());
    SImage image;
    ASSERT_TRUE(gpu.CaptureToImage(&image, nullptr));
    ASSERT_EQ(image.GetWidth(), 64);
    ASSERT_EQ(image.GetHeight(), 64);
    EXPECT_EQ(image.GetBits(), 32);
    const TargetPixels pixels = Read(gpu);
    int differences = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const uint8_t* rgba = image.GetPixels() + (y * 64 + x) * 4;
            differences += rgba[0] != pixels.Red(x, y) || rgba[1] != pixels.Green(x, y) ||
                           rgba[2] != pixels.Blue(x, y) || rgba[3] != pixels.At(x, y, 3);
        }
    EXPECT_EQ(differences, 0);
    // Offset (40 * 64 + 4) * 4 is pixel (4, 40), which lies inside the red fill 0..32 wide.
    const uint8_t* red = image.GetPixels() + (40 * 64 + 4) * 4;
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
}

// Half-opaque white over a transparent clear stores about 128 in all four channels. The capture
// must keep those values, not turn them into 255 colour with 128 alpha.
TEST_F(GpuTest, CaptureKeepsPremultipliedValues)
{
    ASSERT_TRUE(gpu.BeginDraw());
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 0, 0));
    Fill(gpu, Rect(0, 0, 64, 64), 0x80FFFFFF);
    ASSERT_TRUE(gpu.EndDraw());
    SImage image;
    const REC2 corner = {0, 0, 1, 1};
    ASSERT_TRUE(gpu.CaptureToImage(&image, &corner));
    for (int channel = 0; channel < 4; channel++)
        EXPECT_NEAR(image.GetPixels()[channel], 128, 1) << channel;
}

// A capture inside an open frame sees what is drawn so far. Byte 1 is green and byte 0 red.
TEST_F(GpuTest, CaptureInsideTheFrameSeesWhatWasDrawn)
{
    Begin(gpu);
    Fill(gpu, Rect(0, 0, 64, 64), GREEN);
    SImage image;
    const REC2 part = {10, 10, 4, 4};
    ASSERT_TRUE(gpu.CaptureToImage(&image, &part));
    EXPECT_TRUE(gpu.EndDraw());
    ASSERT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetPixels()[1], 255);
    EXPECT_EQ(image.GetPixels()[0], 0);
}

struct CaptureCase
{
    REC2 rect;
    int width;   // 0: nothing captured
    int height;
    int sourceX;  // target pixel that lands at (0, 0)
    int sourceY;
};

class CaptureRegion : public GpuTest, public testing::WithParamInterface<CaptureCase>
{
};

// The rect is clipped to the 64 x 64 target. A rect wholly outside, or one with no width, refuses
// the capture and empties the image.
TEST_P(CaptureRegion, IsTheRectClippedToTheTarget)
{
    const CaptureCase& row = GetParam();
    // Every pixel distinct: red = x * 4, green = y * 4.
    Begin(gpu);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            Fill(gpu, Rect(static_cast<float>(x), static_cast<float>(y), 1, 1),
                 0xFF000000 | (y * 4) << 8 | (x * 4));
    ASSERT_TRUE(gpu.EndDraw());
    SImage image;
    // The image is made 3 x 3 first, so the refused rows can show that the capture empties it
    // rather than leaving its old content.
    ASSERT_TRUE(image.Create(3, 3, 32));
    const bool captured = gpu.CaptureToImage(&image, &row.rect);
    if (row.width == 0)
    {
        EXPECT_FALSE(captured);
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_NE(gpu.GetDeviceContext(), nullptr);
        return;
    }
    ASSERT_TRUE(captured);
    EXPECT_EQ(image.GetWidth(), row.width);
    EXPECT_EQ(image.GetHeight(), row.height);
    EXPECT_EQ(image.GetPixels()[0], row.sourceX * 4);
    EXPECT_EQ(image.GetPixels()[1], row.sourceY * 4);
}

// Rows: {-5, 2, 10, 3} keeps x 0..5, so width 5 starting at (0, 2). {60, -10, 10, 20} keeps x
// 60..64 and y 0..10. 2147483000 + 2000 is 2147485000, above the 32-bit limit of 2147483647, so a
// right edge summed in int would wrap.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureRegion,
    testing::Values(CaptureCase{{5, 6, 10, 3}, 10, 3, 5, 6},     // inside
                    CaptureCase{{-5, 2, 10, 3}, 5, 3, 0, 2},     // partly left: only the part inside
                    CaptureCase{{60, -10, 10, 20}, 4, 10, 60, 0},  // past the right and top edges
                    CaptureCase{{100, 100, 10, 10}, 0, 0, 0, 0},  // misses the target
                    CaptureCase{{-20, 0, 10, 10}, 0, 0, 0, 0},    // wholly left of it
                    CaptureCase{{0, 64, 10, 10}, 0, 0, 0, 0},     // just below it
                    CaptureCase{{0, 0, 0, 5}, 0, 0, 0, 0},        // no width
                    CaptureCase{{2147483000, 0, 2000, 5}, 0, 0, 0, 0}));  // far away, edge overflows 32 bits

// A null image is refused, and so is a renderer with no device context.
TEST_F(GpuTest, CaptureNeedsAnImageAndADeviceContext)
{
    SImage image;
    EXPECT_FALSE(gpu.CaptureToImage(nullptr, nullptr));
    SGpu none;
    EXPECT_FALSE(none.CaptureToImage(&image, nullptr));
}

// A loss at EndDraw drops this renderer's context but keeps its mode, and the shared context has a
// device again. Another renderer keeps its own brushes and styles until it meets the loss itself.
// After its failed EndDraw, its next frame adopts the shared styles.
TEST_F(GpuTest, LostDeviceIsRebuiltAtTheNextFrame)
{
    SGpu other;
    ASSERT_TRUE(other.CreateOffscreen(16, 16));
    ID2D1StrokeStyle* otherSolid = other.GetStrokeStyle(STROKE_SOLID);

    Begin(gpu);
    Fill(gpu, Rect(0, 0, 64, 64), RED);
    gpu.SimulateDeviceLossAtNextEndDraw();
    EXPECT_FALSE(gpu.EndDraw());
    EXPECT_EQ(gpu.GetDeviceContext(), nullptr);
    EXPECT_EQ(gpu.GetMode(), GPU_MODE_OFFSCREEN);
    EXPECT_TRUE(g_gpuApp->HasDevice());

    // The other renderer keeps drawing on its own objects, its styles
    // included, until it meets the loss itself.
    Begin(other);
    EXPECT_EQ(other.GetStrokeStyle(STROKE_SOLID), otherSolid);
    EXPECT_EQ(otherSolid->GetStartCap(), D2D1_CAP_STYLE_SQUARE);
    // The line at y 8.5 with width 1 covers exactly row 8.
    other.GetDeviceContext()->DrawLine(D2D1::Point2F(0, 8.5f), D2D1::Point2F(16, 8.5f), other.GetBrush(GREEN), 1.0f,
                                       other.GetStrokeStyle(STROKE_SOLID));
    EXPECT_TRUE(other.EndDraw());
    EXPECT_EQ(Read(other).Green(8, 8), 255);

    // The next frame rebuilds everything with the new context.
    Begin(gpu);
    Fill(gpu, Rect(0, 0, 64, 64), GREEN);
    // Likewise y 2.5 covers row 2. Blue at (1, 2) shows the rebuilt dash style and brush work.
    gpu.GetDeviceContext()->DrawLine(D2D1::Point2F(0, 2.5f), D2D1::Point2F(64, 2.5f), gpu.GetBrush(BLUE), 1.0f,
                                     gpu.GetStrokeStyle(STROKE_DASH));
    ASSERT_TRUE(gpu.EndDraw());
    for (int i = 0; i < STROKE_COUNT; i++)
        EXPECT_EQ(gpu.GetStrokeStyle(i), g_gpuApp->GetStrokeStyle(i)) << i;
    const TargetPixels pixels = Read(gpu);
    EXPECT_EQ(pixels.Green(30, 30), 255);
    EXPECT_EQ(pixels.Red(30, 30), 0);
    EXPECT_EQ(pixels.Blue(1, 2), 255);

    other.SimulateDeviceLossAtNextEndDraw();
    Begin(other);
    EXPECT_FALSE(other.EndDraw());
    Begin(other);
    EXPECT_TRUE(other.EndDraw());
    EXPECT_EQ(other.GetStrokeStyle(STROKE_SOLID), g_gpuApp->GetStrokeStyle(STROKE_SOLID));
}

// During the outage the rebuild after the loss fails, and BeginDraw is refused without holding the
// lock, while the mode stays offscreen. Once the block lifts, BeginDraw makes the shared device
// itself.
TEST_F(GpuTest, RendererBringsTheDeviceBackAtItsNextFrame)
{
    {
        DeviceOutage outage;
        Begin(gpu);
        gpu.SimulateDeviceLossAtNextEndDraw();
        // The rebuild after the loss finds no device.
        EXPECT_FALSE(gpu.EndDraw());
        EXPECT_FALSE(g_gpuApp->HasDevice());
        EXPECT_FALSE(gpu.BeginDraw());
        EXPECT_TRUE(LockIsFreeForAnotherThread(gpu.GetFrameLock()));
        EXPECT_EQ(gpu.GetMode(), GPU_MODE_OFFSCREEN);
    }
    // A device can be made again, and the next frame makes it unasked.
    Begin(gpu);
    EXPECT_TRUE(g_gpuApp->HasDevice());
    Fill(gpu, Rect(0, 0, 64, 64), GREEN);
    ASSERT_TRUE(gpu.EndDraw());
    EXPECT_EQ(Read(gpu).Green(10, 10), 255);
}

// A nested BeginDraw is refused and keeps the open frame's transform. The red square then lands at
// 10..14, so (11, 11) is red and (2, 2) stays black.
TEST_F(GpuTest, BeginInsideAnOpenFrameIsRefusedAndChangesNothing)
{
    Begin(gpu);
    gpu.PushTranslate(10, 10);
    EXPECT_FALSE(gpu.BeginDraw());
    EXPECT_EQ(gpu.GetTransformDepth(), 1);
    // The outer frame goes on with its transform.
    Fill(gpu, Rect(0, 0, 4, 4), RED);
    EXPECT_TRUE(gpu.EndDraw());
    EXPECT_TRUE(LockIsFreeForAnotherThread(gpu.GetFrameLock()));
    const TargetPixels pixels = Read(gpu);
    EXPECT_EQ(pixels.Red(11, 11), 255);
    EXPECT_EQ(pixels.Red(2, 2), 0);
}

// After Release the mode is none and the size, context, target, transforms, font and styles are
// all gone, so BeginDraw is refused.
TEST_F(GpuTest, ReleaseForgetsEverything)
{
    SFont font;
    gpu.m_font = &font;
    gpu.PushTranslate(1, 1);
    gpu.Release();
    EXPECT_EQ(gpu.GetMode(), GPU_MODE_NONE);
    EXPECT_EQ(gpu.GetWidth(), 0);
    EXPECT_EQ(gpu.GetDeviceContext(), nullptr);
    EXPECT_EQ(gpu.GetTarget(), nullptr);
    EXPECT_EQ(gpu.GetTransformDepth(), 0);
    EXPECT_EQ(gpu.m_font, nullptr);
    EXPECT_EQ(gpu.GetStrokeStyle(STROKE_SOLID), nullptr);
    EXPECT_FALSE(gpu.BeginDraw());
}

// --- A window's renderer, checked on the screen ------------------------------

void DrawScene(SGpu& gpu, const REC2& textBox)
{
    // One frame on a dark blue ground: a red rectangle at 20..120 x 20..80, a green circle of
    // radius 30 translated to centre (230, 50), and white text clipped to textBox. The 20 passed
    // to DrawText is the string's length.
    ASSERT_TRUE(gpu.BeginDraw());
    ID2D1DeviceContext* context = gpu.GetDeviceContext();
    context->Clear(D2D1::ColorF(0.1f, 0.1f, 0.4f, 1.0f));
    context->FillRectangle(Rect(20, 20, 100, 60), gpu.GetBrush(RED));
    gpu.PushTranslate(200, 20);
    context->FillEllipse(D2D1::Ellipse(D2D1::Point2F(30, 30), 30, 30), gpu.GetBrush(GREEN));
    gpu.PopTransform(1);
    // This changes the shared font g_fonts[0], so the test sets it back to 0 afterwards.
    gpu.m_font->SetAlign(ALIGN_MIDDLE);
    context->DrawText(L"Kandrel renders text", 20, gpu.m_font->GetFormat(),
                      Rect(static_cast<float>(textBox.x), static_cast<float>(textBox.y), static_cast<float>(textBox.w),
                           static_cast<float>(textBox.h)),
                      gpu.GetBrush(0xFFFFFFFF), D2D1_DRAW_TEXT_OPTIONS_CLIP, DWRITE_MEASURING_MODE_NATURAL);
    ASSERT_TRUE(gpu.EndDraw());
}

TEST(GpuWindow, DrawsShapesAndTextThatReachTheScreen)
{
    StartPlatformForTests();
    // A corner of the screen that no other test's window covers: the check
    // reads the screen itself.
    const int left = 900;
    const int top = 520;
    HWND window = CreateVisibleWindow(left, top, 320, 200);
    ASSERT_NE(window, nullptr);
    PumpMessages();
    SGpu gpu;
    ASSERT_TRUE(gpu.AttachToWindow(nullptr, window));
    EXPECT_EQ(gpu.GetMode(), GPU_MODE_WINDOW);
    EXPECT_EQ(gpu.GetWidth(), 320);
    EXPECT_EQ(gpu.GetHeight(), 200);
    gpu.m_font = &g_fonts[0];

    // Drawn until the rectangle shows.
    const REC2 textBox = {20, 110, 280, 60};
    const std::vector<uint32_t> screen =
        DrawUntilOnScreen([&] { DrawScene(gpu, textBox); }, left, top, 320, 200, 60, 50, 0xFF0000u);
    gpu.m_font->SetAlign(0);

    // Screen pixels read back with red in bits 16..23, the reverse of the brush colours.
    auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * 320 + x]; };
    const uint32_t background = at(5, 5);
    EXPECT_EQ(at(60, 50), 0xFF0000u);   // the rectangle
    EXPECT_EQ(at(230, 50), 0x00FF00u);  // the circle's centre, moved by the translation
    // (205, 22) is about 39 from the circle's centre, beyond its radius of 30.
    EXPECT_EQ(at(205, 22), background);  // outside the circle
    int textPixels = 0;
    int brightText = 0;
    for (int y = textBox.y; y < textBox.y + textBox.h; y++)
        for (int x = textBox.x; x < textBox.x + textBox.w; x++)
        {
            textPixels += at(x, y) != background;
            // White text has red and blue above 0xE0, while the 0.4 background blue stays near
            // 102.
            brightText += (at(x, y) & 0xFF) > 0xE0 && ((at(x, y) >> 16) & 0xFF) > 0xE0;
        }
    EXPECT_GT(textPixels, 200);
    EXPECT_GT(brightText, 50);
    // Half the box is 280 x 60 / 2 = 8400 pixels, so the text must not flood it.
    EXPECT_LT(textPixels, textBox.w * textBox.h / 2);

    // A resized window keeps drawing at its new size.
    SetWindowPos(window, nullptr, 0, 0, 160, 100, SWP_NOMOVE | SWP_NOZORDER);
    // Resize takes the window's new size and remakes the target at 160 wide.
    gpu.Resize();
    EXPECT_EQ(gpu.GetWidth(), 160);
    ASSERT_NE(gpu.GetTarget(), nullptr);
    EXPECT_EQ(gpu.GetTarget()->GetPixelSize().width, 160u);
    ASSERT_TRUE(gpu.BeginDraw());
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 1.0f, 1.0f));
    SImage image;
    ASSERT_TRUE(gpu.CaptureToImage(&image, nullptr));
    EXPECT_TRUE(gpu.EndDraw());
    EXPECT_EQ(image.GetWidth(), 160);
    // Byte 2 is blue in the RGBA capture.
    EXPECT_EQ(image.GetPixels()[2], 255);

    gpu.Release();
    DestroyWindow(window);
}

// A renderer for a visible window of 200 x 120, which the tests resize.
class GpuWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        window = CreateVisibleWindow(40, 40, 200, 120);
        ASSERT_NE(window, nullptr);
        PumpMessages();
    }

    // The renderer is released before its window is destroyed. A null window was already destroyed
    // by the test.
    void TearDown() override
    {
        gpu.Release();
        if (window)
            DestroyWindow(window);
    }

    void ResizeWindow(int width, int height)
    {
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        gpu.Resize();
    }

    // A frame cleared to blue, captured inside the frame.
    void DrawBlueAndCapture(SImage* image)
    {
        ASSERT_TRUE(gpu.BeginDraw());
        gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 1.0f, 1.0f));
        EXPECT_TRUE(gpu.CaptureToImage(image, nullptr));
        EXPECT_TRUE(gpu.EndDraw());
    }

    HWND window = nullptr;
    SGpu gpu;
};

// After the frame is presented, both the capture and a surface made from the target are refused,
// and no surface is left counted.
TEST_F(GpuWindowTest, CaptureOutsideAFrameIsRefusedRatherThanBlack)
{
    ASSERT_TRUE(gpu.AttachToWindow(nullptr, window));
    SImage inside;
    DrawBlueAndCapture(&inside);
    ASSERT_EQ(inside.GetWidth(), 200);
    EXPECT_EQ(inside.GetPixels()[2], 255);

    // Presented: the back buffer holds nothing defined any more.
    SImage after;
    EXPECT_FALSE(gpu.CaptureToImage(&after, nullptr));
    const REC2 part = {0, 0, 4, 4};
    EXPECT_EQ(gpu.CreateSurfaceFromTarget(&part), nullptr);
    EXPECT_EQ(gpu.GetSurfaceCount(), 0);
}

// With no resources, a resize must make them at the new size, 150 x 90, instead of leaving the
// renderer empty.
TEST_F(GpuWindowTest, ResizeWithoutResourcesMakesThemAtTheNewSize)
{
    ASSERT_TRUE(gpu.AttachToWindow(nullptr, window));
    // What a failed resize or a device loss leaves.
    gpu.ReleaseResources();
    ResizeWindow(150, 90);
    EXPECT_NE(gpu.GetDeviceContext(), nullptr);
    EXPECT_EQ(gpu.GetWidth(), 150);
    EXPECT_EQ(gpu.GetHeight(), 90);
    SImage image;
    DrawBlueAndCapture(&image);
    EXPECT_EQ(image.GetWidth(), 150);
    EXPECT_EQ(image.GetHeight(), 90);
}

TEST_F(GpuWindowTest, AttachWithoutAWindowLeavesTheRendererAndTheSharedContextAlone)
{
    // Held, so that a rebuilt context cannot come back at the same address.
    ID2D1Factory1* factory = g_gpuApp->GetD2DFactory();
    factory->AddRef();
    // A null window and a destroyed one are both refused, leaving mode none and no default effect.
    EXPECT_FALSE(gpu.AttachToWindow(nullptr, nullptr));
    DestroyWindow(window);
    EXPECT_FALSE(gpu.AttachToWindow(nullptr, window));
    // Set to null so TearDown does not destroy the handle a second time.
    window = nullptr;
    EXPECT_EQ(gpu.GetMode(), GPU_MODE_NONE);
    EXPECT_EQ(gpu.GetDefaultEffect(), nullptr);
    // No swap chain was tried, so nothing made the context start over.
    EXPECT_EQ(g_gpuApp->GetD2DFactory(), factory);
    factory->Release();
}

// What brings a window's resources back once a device can be made again.
enum class Recovery
{
    // BeginDraw rebuilds the resources.
    NextFrame,
    // A resize rebuilds them before any frame.
    Resize,
};

class WindowRecovery : public GpuWindowTest, public testing::WithParamInterface<Recovery>
{
};

// An attach during the outage fails, yet keeps window mode and the default effect, so the renderer
// still knows its window. A resize during the outage tracks 150 x 90 without a context. Recovery
// then gives 150 wide through the next frame, or 160 wide through a resize.
TEST_P(WindowRecovery, WindowAttachedWithoutADeviceDrawsOnceOneCanBeMade)
{
    {
        DeviceOutage outage;
        EXPECT_FALSE(gpu.AttachToWindow(nullptr, window));
        EXPECT_EQ(gpu.GetMode(), GPU_MODE_WINDOW);
        EXPECT_EQ(gpu.GetDeviceContext(), nullptr);
        EXPECT_NE(gpu.GetDefaultEffect(), nullptr);
        EXPECT_FALSE(gpu.BeginDraw());
        EXPECT_TRUE(LockIsFreeForAnotherThread(gpu.GetFrameLock()));
        // The window changes size while nothing can be made.
        ResizeWindow(150, 90);
        EXPECT_EQ(gpu.GetDeviceContext(), nullptr);
        EXPECT_EQ(gpu.GetWidth(), 150);
        EXPECT_EQ(gpu.GetHeight(), 90);
    }
    if (GetParam() == Recovery::Resize)
    {
        ResizeWindow(160, 100);
        EXPECT_NE(gpu.GetDeviceContext(), nullptr);
    }
    EXPECT_EQ(gpu.GetMode(), GPU_MODE_WINDOW);
    SImage image;
    DrawBlueAndCapture(&image);
    const int width = GetParam() == Recovery::Resize ? 160 : 150;
    EXPECT_EQ(image.GetWidth(), width);
    EXPECT_EQ(gpu.GetWidth(), width);
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.GetPixels()[2], 255);
    EXPECT_EQ(image.GetPixels()[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowRecovery, testing::Values(Recovery::NextFrame, Recovery::Resize));
}  // namespace
