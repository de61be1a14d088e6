// Multisampling is dropped on software rasterisers, where it costs more than the rest of the
// frame, unless a setting asks for it.
#include "platform/window/WindowHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pb::test {
namespace {

TEST(WindowMsaaTest, SoftwareRenderersAreToldApartByTheirGlRendererString) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // The substring that decides has to be chosen with care: the radeonsi row carries "LLVM
    // 15.0.6" just as llvmpipe does, yet it is hardware, and both ANGLE rows start alike while one
    // runs on SwiftShader and the other on an Intel GPU.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        // A browser's WebGL on the CPU (headless Chromium).
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", false},
        {"Mali-G78", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowHost::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

std::unique_ptr<WindowHost> OpenOffscreen(bool msaaOnSoftware, std::string& why) {
    WindowSettings ws;
    ws.width = 64;
    ws.height = 64;
    ws.offscreen = true;
    // Both calls ask for the same 4 samples, so a difference in the result comes from the flag
    // alone.
    ws.msaaSamples = 4;
    ws.msaaOnSoftwareRenderer = msaaOnSoftware;
    return WindowHost::Create(ws, why);
}

TEST(WindowMsaaTest, ASoftwareRendererGetsNoMultisamplingUnlessAskedFor) {
    std::string why;
    std::unique_ptr<WindowHost> host = OpenOffscreen(false, why);
    if (!host) GTEST_SKIP() << "no GL context can be made here: " << why;
    // The drop applies to software renderers, so on a hardware driver a count of 0 could not be
    // expected.
    if (!WindowHost::IsSoftwareRenderer(host->glRenderer()))
        GTEST_SKIP() << "the offscreen driver draws on hardware here: " << host->glRenderer();
    EXPECT_EQ(host->msaaSamples(), 0);
    // Close the first window before opening the second, so that two windows and their contexts do
    // not exist side by side.
    host.reset();

    host = OpenOffscreen(true, why);
    ASSERT_TRUE(host) << why;
    // Above 1 rather than exactly 4, which leaves room for a driver that grants another sample
    // count.
    EXPECT_GT(host->msaaSamples(), 1) << "asked for multisampling on " << host->glRenderer();
}

}  // namespace
}  // namespace pb::test
