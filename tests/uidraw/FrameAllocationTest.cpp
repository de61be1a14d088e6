// Once warmed up, drawing the interface allocates nothing from the heap.
#include "UiDrawTest.h"

#include "platform/input/InputInjector.h"
#include "support/AllocationCount.h"

#include <cstdlib>
#include <new>


#if PB_COUNTS_ALLOCATIONS
// Only operator new is counted: the GL driver's own mallocs under the draw are not ours.
void* operator new(std::size_t n) {
    // Counted before malloc runs, so a request that then fails is counted too.
    pb::test::allocations::Count();
    // malloc may return null for zero bytes, but operator new must not, so a request for 0 asks
    // for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The memory above comes from malloc, so both forms of delete must hand it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace pb::test {
namespace {

class FrameAllocationTest : public UiDrawTest {};

TEST_F(FrameAllocationTest, AWarmFrameAllocatesNothing) {
    // Without the replaced operator new nothing is counted here, and a result of zero would prove
    // nothing.
    if (!PB_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are counted only without AddressSanitizer";
    Canvas& canvas = MakeCanvas();
    for (int i = 0; i < 5; ++i) {
        Image& bar = MakeImage(canvas.transform(), "Bar" + std::to_string(i), {10, 10.0f + 20 * i, 80, 15}, {0.9f, 0.2f, 0.2f, 1});
        bar.type = Image::Type::Filled;
        // Bars 0, 2 and 4 fill horizontally, 1 and 3 radially, so both kinds of geometry are in
        // the measured frame.
        bar.fillMethod = i % 2 ? Image::FillMethod::Radial360 : Image::FillMethod::Horizontal;
        bar.SetFillAmount(0.3f + 0.1f * static_cast<float>(i));
    }
    MakeImage(canvas.transform(), "Coin", {100, 10, 30, 30}, Color::white(), "two_tone");
    MakeImage(canvas.transform(), "Face", {140, 10, 30, 30}, Color::white(), "emoji:1f600");
    Image& button = MakeImage(canvas.transform(), "Button", {100, 60, 90, 40}, {0.3f, 0.6f, 1, 1});
    button.gameObject().AddComponent<Button>();
    Text& label = MakeText(canvas.transform(), "Score", {100, 60, 90, 40}, "<color=yellow>12</color> coins", 14);
    label.raycastTarget = false;
    // The point lies inside the button, which spans 100..190 x 60..100.
    InputInjector::Press(0, {140, 80});  // a held button on the way
    // First frames may load sprites, rasterize glyphs and grow buffers. Those allocations must be
    // over before counting starts.
    for (int i = 0; i < 3; ++i) DrawFrame();

    // Draw is called on the pass itself because DrawFrame also returns a captured image, which
    // isn't part of drawing the interface.
    EXPECT_EQ(allocations::AllocationsIn([&] {
                  pass->Draw({kWidth, kHeight});
                  pass->Draw({kWidth, kHeight});
              }),
              0);
    // Five bars, two sprites, the button and its label make 9 graphics. An empty frame would also
    // allocate nothing, so this keeps the zero above meaningful.
    EXPECT_GT(pass->lastStats().graphics, 8) << "the frame drew the interface";
}

}  // namespace
}  // namespace pb::test
