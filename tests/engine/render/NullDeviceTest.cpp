/*
 * Checks the bookkeeping of a NullDevice: which device is current, the clear colour kept for each
 * target, the counts of draws and blits, and the warnings for draws it skips. Draws are judged by
 * these counts and by the captured log, not by pixels. The later tests write PNG files and read
 * them back, as an Image or as a Texture2D that decodes on demand. In these images row 0 is the
 * bottom row.
 */
#include "engine/render/NullDevice.h"
#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(NullDevice, IsCurrentWhileItLives) {
    {
        // The inner scope ends the device's life early, so the checks after it run with no device
        // at all.
        NullDevice device;
        EXPECT_EQ(GraphicsDevice::Current(), &device);
        EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::R11G11B10F));
    }
    EXPECT_EQ(GraphicsDevice::Current(), nullptr);
    EXPECT_EQ(Shader::Find("Lit"), nullptr);
    // With no device the format query still answers: yes for RGBA8, no for RGBA16F.
    EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::RGBA8));
    EXPECT_FALSE(RenderTexture::SupportsFormat(RenderTextureFormat::RGBA16F));
}

TEST(NullDevice, KeepsClearColoursPerTarget) {
    NullDevice device(40, 0);
    // A height of 0 is raised to 1, so the framebuffer has at least one row to read back.
    EXPECT_EQ(device.DefaultFramebufferSize(), glm::ivec2(40, 1));
    auto target = std::make_shared<RenderTexture>(4, 2, 0);
    CameraState camera;
    camera.target = target;
    camera.backgroundColor = Color::Red();
    device.BeginCamera(camera);
    camera.target = nullptr;
    camera.backgroundColor = Color::Green();
    device.BeginCamera(camera);
    // The target is still null from the second clear, so this camera also addresses the default
    // framebuffer, where blue must not replace the green.
    camera.clearFlags = ClearFlags::Depth;
    camera.backgroundColor = Color::Blue();
    device.BeginCamera(camera);

    const Image image = device.ReadPixels(target.get());
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    // (3, 1) is the far corner of the 4 by 2 image, so the clear has to reach beyond the first
    // pixel.
    EXPECT_EQ(image.At(3, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(device.ReadPixels(nullptr).At(0, 0), (Rgba8{0, 255, 0, 255}))
        << "a depth-only clear keeps the colour";
}

TEST(NullDevice, SkipsDrawsItCannotMakeWithAWarning) {
    NullDevice device;
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    Material unlit("Unlit");
    // Opened after the quad and the material are made, so the counts cover the draws alone.
    LogCapture log;
    device.DrawMesh(*quad, 0, unlit, 0, glm::mat4(1));
    EXPECT_EQ(device.Stats().drawCalls, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    // Three draws with one fault each: a pass the shader lacks, a submesh the quad lacks, and
    // index 5 in a mesh with one vertex. Each must add a warning and leave the draw count at 1.
    device.DrawMesh(*quad, 0, unlit, 1, glm::mat4(1));
    device.DrawMesh(*quad, 2, unlit, 0, glm::mat4(1));
    Mesh broken;
    broken.SetVertices({{0, 0, 0}});
    broken.SetIndices({0, 0, 5});
    device.DrawMesh(broken, 0, unlit, 0, glm::mat4(1));
    EXPECT_EQ(device.Stats().drawCalls, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no pass 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no submesh 2"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "index 5 out of range"));
}

TEST(NullDevice, BlitInPlaceBorrowsAndReturnsATemporary) {
    NullDevice device;
    // The shared pool outlives a single test, so it is emptied first to keep earlier users out of
    // the count below.
    RenderTexturePool::Shared().Clear();
    auto target = std::make_shared<RenderTexture>(8, 8, 24, RenderTextureFormat::RGBA8, 4);
    Material tint("Tint");
    // A texture cannot dependably be sampled while it is being drawn to, so a blit onto itself
    // goes through a temporary from the pool. Nothing in use afterwards shows that the temporary
    // was given back.
    device.Blit(target.get(), target.get(), &tint, 0);
    EXPECT_EQ(device.Stats().blits, 1);
    EXPECT_EQ(RenderTexturePool::Shared().InUse(), 0u);
    // Done while the device is still alive, as textures left in the pool would outlast it.
    RenderTexturePool::Shared().Clear();
}

TEST(Image, PngWriteAndLoadKeepRowsInOrder) {
    Image image(3, 2);
    image.At(0, 0) = {255, 0, 0, 255}; // lower left
    image.At(2, 1) = {0, 0, 255, 128}; // upper right
    const TempFolder folder;
    const auto path = folder / "image.png";
    ASSERT_TRUE(WritePng(path.string(), image));
    Image loaded;
    std::string error;
    ASSERT_TRUE(LoadImageFile(path.string(), loaded, error)) << error;
    EXPECT_EQ(loaded.width, 3);
    // PNG stores the top row first, while row 0 here is the bottom one. A flip made on only one
    // side, writing or reading, would move the red corner from row 0 to row 1.
    EXPECT_EQ(loaded.pixels, image.pixels);

    EXPECT_FALSE(LoadImageFile("/nonexistent/x.png", loaded, error));
    EXPECT_EQ(error, "cannot open /nonexistent/x.png");
}

// A texture read from a file keeps the file's bytes, not its pixels, until they are asked for.
TEST(Texture2D, AFileTextureDecodesWhenAskedAndKeepsItsEdits) {
    Image image(3, 2);
    image.At(0, 0) = {255, 0, 0, 255};
    image.At(2, 1) = {0, 0, 255, 128};
    const TempFolder folder;
    const auto path = (folder / "image.png").string();
    ASSERT_TRUE(WritePng(path, image));
    std::string error;
    auto texture = Texture2D::LoadFile(path, error);
    ASSERT_TRUE(texture) << error;
    // With the file gone, the size and pixels read from here on have to come from what the texture
    // holds in memory.
    std::filesystem::remove(path);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    Image scratch;
    EXPECT_EQ(texture->UploadPixels(scratch).pixels, image.pixels);
    EXPECT_EQ(texture->Pixels().pixels, image.pixels);

    // After an edit, both GetPixel and the pixels given for upload must show it; decoding the
    // file's bytes again would lose it.
    texture->SetPixel(1, 1, {0, 255, 0, 255});
    EXPECT_EQ(texture->GetPixel(1, 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(texture->UploadPixels(scratch).At(1, 1), (Rgba8{0, 255, 0, 255}));

    std::ofstream(folder / "broken.png") << "not an image";
    EXPECT_EQ(Texture2D::LoadFile((folder / "broken.png").string(), error), nullptr);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // reason that follows the path is left open.
    EXPECT_EQ(error.rfind((folder / "broken.png").string() + ": ", 0), 0u) << error;
    EXPECT_EQ(Texture2D::LoadFile("/nonexistent/x.png", error), nullptr);
    EXPECT_EQ(error, "cannot open /nonexistent/x.png");
}

} // namespace
} // namespace engine
