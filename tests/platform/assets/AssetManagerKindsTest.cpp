/*
 * Loads small generated files through an AssetManager and checks what each kind becomes: atlases,
 * textures, fonts, sounds and XML documents. A test writes its files, enqueues folders or paths,
 * and calls loadAll(), after which assets are looked up by file name without folder or extension.
 * Several kinds depend on a second file, so the tests also cover pairs in odd order and pairs with
 * one half absent. The later checks follow ownership: what purge, removal or a destroyed manager
 * lets go.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "AssetFixture.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/BitmapFontRegistry.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/media/Sound.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/FakeRenderBackend.h"

namespace platform {
namespace {

using testing::AssetFixture;

// Coordinates are pixels of a 16 x 8 picture: two buttons side by side in the top half, the icon
// below the first.
const char* const kAtlasXml = R"(<TextureAtlas imagePath="ui.png">
  <SubTexture name="btn_up" x="0" y="0" width="8" height="4"/>
  <SubTexture name="btn_down" x="8" y="0" width="8" height="4"/>
  <SubTexture name="icon" x="0" y="4" width="4" height="4"/>
</TextureAtlas>)";

// The font names its page by file, main_font.png, and the page is looked up as the texture
// "main_font". It has one character, 65, which is 'A'.
const char* const kFontXml = R"(<font>
  <info face="Test" size="16"/>
  <common lineHeight="20" base="16" scaleW="16" scaleH="8" pages="1"/>
  <pages><page id="0" file="main_font.png"/></pages>
  <chars count="1"><char id="65" x="0" y="0" width="8" height="8" xoffset="0" yoffset="0"
    xadvance="9" page="0"/></chars>
</font>)";

class AssetManagerKindsTest : public AssetFixture {
protected:
    void loadAll(AssetManager& manager) {
        // Loading runs as tasks on the main queue, so nothing is complete until drain() has
        // stepped it. The progress callback is of no interest here.
        manager.loadQueue([](double) {});
        drain();
    }
};

TEST_F(AssetManagerKindsTest, PictureWithSameNamedXmlBecomesAnAtlas) {
    writePng("gfx/_ui/ui.png", 16, 8);
    write("gfx/_ui/ui.xml", kAtlasXml);
    writePng("gfx/_ui/plain.png", 2, 2);
    AssetManager manager(2);
    manager.enqueue("gfx");
    loadAll(manager);

    auto atlas = manager.getTextureAtlas("ui");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(manager.getTextureAtlasNames(), std::vector<std::string>{"ui"});
    // The picture and its description live on only as the atlas.
    EXPECT_FALSE(manager.getTexture("ui"));
    EXPECT_FALSE(manager.getXml("ui"));
    // The picture and the XML share the name "ui" on purpose; such a pair must not be reported as
    // a duplicate.
    EXPECT_FALSE(logged("asset manager: duplicate name ui (gfx/_ui/ui.xml), keeping the first"));

    auto icon = manager.getTexture("icon");
    ASSERT_TRUE(icon);
    // A region is a view on the atlas's texture, so both have the same root and no pixels are
    // copied.
    EXPECT_EQ(icon->root(), atlas->texture()->root());
    EXPECT_EQ(icon->width(), 2);  // 4 pixels at scale 2

    // Names come back sorted, so btn_down precedes btn_up although the XML lists it second.
    // getTextures() follows the same order.
    EXPECT_EQ(manager.getTextureNames("btn_"), (std::vector<std::string>{"btn_down", "btn_up"}));
    auto buttons = manager.getTextures("btn_");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->pixelRegion().x, 8);  // btn_down first
    EXPECT_EQ(manager.getTextureNames(),
              (std::vector<std::string>{"btn_down", "btn_up", "icon", "plain"}));
}

// The pair is matched by base name alone: the halves are in different folders, and the XML is
// enqueued first.
TEST_F(AssetManagerKindsTest, AtlasPairsInAnyOrderAndAcrossQueuesOfOneManager) {
    write("a/zz.xml", R"(<TextureAtlas><SubTexture name="r" x="0" y="0" width="2" height="2"/>
        </TextureAtlas>)");
    writePng("b/zz.png", 4, 4);
    AssetManager manager;
    manager.enqueue("a");  // the XML comes before its picture
    manager.enqueue("b");
    loadAll(manager);
    EXPECT_TRUE(manager.getTextureAtlas("zz"));
    EXPECT_TRUE(manager.getTexture("r"));
}

TEST_F(AssetManagerKindsTest, AtlasXmlWithoutItsPictureStaysAnXmlDocument) {
    write("scenes/hall.xml", kAtlasXml);
    AssetManager manager;
    // Neither the .atf nor a picture beside it exists, so this load fails and the XML has nothing
    // to pair with. It must then stay available as a document.
    manager.enqueue("scenes/hall.atf");
    manager.enqueue("scenes/hall.xml");
    loadAll(manager);
    EXPECT_TRUE(logged("asset manager: cannot load scenes/hall.atf"));
    EXPECT_FALSE(manager.getTextureAtlas("hall"));
    EXPECT_TRUE(manager.getXml("hall"));
}

TEST_F(AssetManagerKindsTest, CompressedTextureIsServedFromThePictureBesideIt) {
    writePng("scenes/forest/hall.png", 16, 8);
    // The description says imagePath "ui.png" yet pairs with hall.png, so the file name decides
    // and not that attribute.
    write("scenes/forest/hall.xml", kAtlasXml);
    AssetManager manager(2);
    // Only a .png was written. The request for the .atf is answered from it under the same name,
    // "hall".
    manager.enqueue("scenes/forest/hall.atf");
    manager.enqueue("scenes/forest/hall.xml");
    loadAll(manager);
    auto atlas = manager.getTextureAtlas("hall");
    ASSERT_TRUE(atlas);
    // 16 pixels at scale 2.
    EXPECT_EQ(atlas->texture()->width(), 8);
    EXPECT_TRUE(manager.getTexture("btn_up"));
}

TEST_F(AssetManagerKindsTest, ALoadedPictureKeepsNoCopyOnceUploadedAndIsDecodedAgainWhenLost) {
    writePng("gfx/plain.png", 4, 2, 0x00ff00ff);
    testing_support::FakeRenderBackend gpu(8, 8);
    // The destructor uninstalls the backend even when an ASSERT leaves the test early. Because it
    // is declared before the manager and the texture, those are destroyed first, while the backend
    // is still installed.
    struct Installed {
        explicit Installed(RenderBackend* b) { RenderContext::setBackend(b); }
        ~Installed() { RenderContext::setBackend(nullptr); }
    } installed(&gpu);
    AssetManager manager(2);
    manager.enqueue("gfx/plain.png");
    loadAll(manager);
    auto texture = manager.getTexture("plain");
    ASSERT_TRUE(texture);
    const GpuTextureId first = texture->root()->gpuId();
    ASSERT_NE(first, 0u);
    // After the upload the pixels are let go, so the GPU holds the only decoded copy and a lost
    // context has to be answered from the file.
    EXPECT_TRUE(texture->root()->pixels().empty());
    std::vector<std::uint8_t> green;
    // The eight pixels of 0x00ff00ff as bytes, in R, G, B, A order.
    for (int i = 0; i < 4 * 2; ++i) green.insert(green.end(), {0, 255, 0, 255});
    ASSERT_TRUE(gpu.surface(first));
    EXPECT_EQ(gpu.surface(first)->pixels, green) << "uploaded before they were let go";

    gpu.loseContext();
    const GpuTextureId again = texture->root()->gpuId();
    ASSERT_NE(again, 0u);
    // A new id shows that the texture was created again instead of the old id being handed out.
    EXPECT_NE(again, first);
    ASSERT_TRUE(gpu.surface(again));
    EXPECT_EQ(gpu.surface(again)->pixels, green);
    EXPECT_TRUE(texture->root()->pixels().empty());

    // A file gone by then leaves the texture transparent, and says so.
    std::filesystem::remove(root_ / "gfx/plain.png");
    gpu.loseContext();
    const GpuTextureId gone = texture->root()->gpuId();
    ASSERT_TRUE(gpu.surface(gone));
    // The texture keeps its 4 x 2 size and gets 32 zero bytes, so code holding it still has
    // something to draw.
    EXPECT_EQ(gpu.surface(gone)->pixels, std::vector<std::uint8_t>(4 * 2 * 4, 0));
    EXPECT_TRUE(logged("texture of 4x2 not restored: its source gave 0 bytes"));
}

TEST_F(AssetManagerKindsTest, BitmapFontIsRegisteredOnItsPageAndUnregisteredByPurge) {
    writePng("fonts/main_font.png", 16, 8, 0xffffffff);
    write("fonts/main_font.fnt", kFontXml);
    {
        AssetManager manager(2);
        manager.enqueue("fonts");
        loadAll(manager);
        auto font = manager.getBitmapFont("main_font");
        ASSERT_TRUE(font);
        // The manager and the registry hand out the same font object, so purge has to take it out
        // of both.
        EXPECT_EQ(BitmapFontRegistry::get("main_font"), font);
        EXPECT_EQ(font->size(), 8);  // 16 pixels at scale 2
        ASSERT_TRUE(font->findChar(U'A'));
        manager.purge();
        EXPECT_FALSE(manager.getBitmapFont("main_font"));
        EXPECT_FALSE(BitmapFontRegistry::get("main_font"));

        // Purge must not leave the files marked as loaded. The second load also puts the font back
        // into the registry, without which the check after the scope would prove nothing.
        manager.enqueue("fonts");
        loadAll(manager);
        EXPECT_TRUE(BitmapFontRegistry::get("main_font"));
    }
    EXPECT_FALSE(BitmapFontRegistry::get("main_font")) << "a destroyed manager frees its fonts";
}

TEST_F(AssetManagerKindsTest, BitmapFontWithoutItsPageIsSkipped) {
    // The page main_font.png is deliberately not written. The font is then registered nowhere and
    // the log names the page that was wanted.
    write("fonts/lonely.fnt", kFontXml);
    AssetManager manager;
    manager.enqueue("fonts");
    loadAll(manager);
    EXPECT_FALSE(manager.getBitmapFont("lonely"));
    EXPECT_FALSE(BitmapFontRegistry::get("lonely"));
    EXPECT_TRUE(logged("asset manager: cannot load fonts/lonely.fnt: no page texture main_font"));
}

TEST_F(AssetManagerKindsTest, BitmapFontsLoadInTextFormAndAFileOfNeitherFormSaysSo) {
    writePng("fonts/main_font.png", 16, 8, 0xffffffff);
    write("fonts/text_font.fnt",
          "info face=\"Test\" size=16\ncommon lineHeight=20 base=16 scaleW=16 scaleH=8 pages=1\n"
          "page id=0 file=\"main_font.png\"\nchars count=1\n"
          "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n");
    // The length is given because the last byte is zero; as a plain C string the data would end
    // after six bytes.
    write("fonts/binary_font.fnt", std::string("BMF\x03\x01\x10\x00", 7));
    AssetManager manager(2);
    manager.enqueue("fonts");
    loadAll(manager);
    auto font = manager.getBitmapFont("text_font");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->size(), 8);
    ASSERT_TRUE(font->findChar(U'A'));
    // The advance is scaled like the size: 9 / 2 = 4.5.
    EXPECT_EQ(font->advance(U'A'), 4.5);
    EXPECT_FALSE(manager.getBitmapFont("binary_font"));
    EXPECT_TRUE(
        logged("asset manager: cannot load fonts/binary_font.fnt: neither the XML nor the "
               "text form of a BMFont description"));
}

TEST_F(AssetManagerKindsTest, SoundsAreDecodedThroughTheAudioDeviceAndListedByName) {
    auto device = std::make_shared<FakeAudioDevice>();
    device->setDefaultLengthMs(1500);
    AudioDevice::install(device);
    write("sound/sfx/_ui_button_click.ogg", "OggS fake ogg");
    write("sound/sfx/door.wav", "RIFF fake wav");
    write("sound/music/bck_loop.mp3", "ID3 fake mp3");
    // The fake device does not take these bytes as a sound. That file is logged and left out, and
    // the rest of the folder still loads.
    write("sound/sfx/noise.wav", "no sound at all");
    AssetManager manager;
    manager.enqueue("sound");
    loadAll(manager);

    // Sorted by name across the folders, not grouped by folder.
    EXPECT_EQ(manager.getSoundNames(),
              (std::vector<std::string>{"_ui_button_click", "bck_loop", "door"}));
    auto loop = manager.getSound("bck_loop");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->lengthMs(), 1500);
    EXPECT_FALSE(manager.getSound("noise"));
    EXPECT_TRUE(logged("asset manager: cannot load sound/sfx/noise.wav"));

    manager.purge();
    EXPECT_TRUE(manager.getSoundNames().empty());
    // The test's own pointer keeps the sound loaded after the purge, so it is dropped before the
    // device's count is read.
    loop.reset();
    EXPECT_EQ(device->loadedCount(), 0u) << "purged sounds are freed";
}

TEST_F(AssetManagerKindsTest, AssetsRegisteredInCodeAreFoundReplacedAndRemoved) {
    AssetManager manager;
    auto sheet = Texture::fromPixels(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255), 2);
    auto atlas = std::make_shared<TextureAtlas>(sheet);
    atlas->addRegion("empty", Rect{0, 0, 16, 8});
    atlas->addRegion("full", Rect{0, 8, 16, 8});
    manager.addTextureAtlas("progressBar", atlas);
    EXPECT_EQ(manager.getTextureAtlas("progressBar"), atlas);
    ASSERT_TRUE(manager.getTexture("full"));
    // 8 pixels high at scale 2.
    EXPECT_EQ(manager.getTexture("full")->height(), 4);

    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child("second");
    manager.addXml("doc", std::make_shared<pugi::xml_document>());
    // Adding under a name already in use replaces the earlier document.
    manager.addXml("doc", doc);
    EXPECT_EQ(manager.getXml("doc"), doc);

    manager.removeTextureAtlas("progressBar");
    manager.removeXml("doc");
    // Removing the atlas also takes its regions out of the lookup, though the test still holds the
    // atlas itself.
    EXPECT_FALSE(manager.getTexture("full"));
    EXPECT_FALSE(manager.getXml("doc"));
}

}  // namespace
}  // namespace platform
