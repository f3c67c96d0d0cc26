#include "controls/SkinImages.h"

#include <QDir>

#include <gtest/gtest.h>

#include "SkinTest.h"
#include "controls/ImgGdiPlus.h"
#include "platform/Profile.h"

// The skin folders the settings offer: FOLDER of each STYLE<n> of UIStyle.ini beside the program.
static QStringList OfferedSkins() {
    const std::string ini = platform::ModuleFolder() + "UIStyle.ini";
    QStringList skins;
    for (int style = 0; style <= platform::ProfileGetInt(ini, "CONFIG", "UI_COUNT", 1); ++style) {
        const std::string folder = platform::ProfileGetString(ini, "STYLE" + std::to_string(style), "FOLDER");
        if (!folder.empty() && !skins.contains(QString::fromStdString(folder))) {
            skins << QString::fromStdString(folder);
        }
    }
    return skins;
}

// No control may lose its picture: every image name the controls ask for exists, decodes and has a size
// in every skin the settings offer.
TEST(SkinImages, EveryNamedImageExistsInEverySkin) {
    const QStringList skins = OfferedSkins();
    ASSERT_TRUE(skins.contains(QStringLiteral("Default"))) << skins.join(',').toStdString();
    ASSERT_GE(skins.size(), 2);
    for (const QString& skin : skins) {
        ScopedSkin scoped(skin);
        for (const QString& name : controls::SkinImageNames()) {
            CImgGdiPlus image;
            image.Load(controls::SkinFile(name));
            EXPECT_TRUE(image.IsValid()) << skin.toStdString() << "/" << name.toStdString();
        }
        EXPECT_TRUE(QFile::exists(controls::SkinFile(QStringLiteral("color_config.ini")))) << skin.toStdString();
    }
}

TEST(SkinImages, PopupColoursComeFromTheSkinOrTheStyleDefaults) {
    {
        ScopedSkin blue(QStringLiteral("Blue"), 2);
        EXPECT_EQ(controls::GetPopupColors().base, RGB(15, 76, 139));
        EXPECT_NE(controls::GetPopupColors().flatDesign, 0);
    }
    {
        // A skin folder without color_config.ini: the defaults of the style.
        controls::SetSkinFolder(QStringLiteral("/no/such/skin/"));
        controls::SetSkinStyle(2);
        EXPECT_EQ(controls::GetPopupColors().title[0], RGB(133, 181, 227));
        EXPECT_EQ(controls::GetPopupColors().base, RGB(15, 76, 139));
        controls::SetSkinStyle(1);
        EXPECT_EQ(controls::GetPopupColors().title[0], RGB(180, 180, 180));
        EXPECT_EQ(controls::GetPopupColors().base, RGB(127, 127, 127));
        EXPECT_EQ(controls::GetPopupColors().flatDesign, 0);
        controls::SetSkinFolder(QString());
        controls::SetSkinStyle(-1);
    }
}
