// The map's vehicle layer: a crowd of vehicles paints the same picture as every glyph drawn in turn, with fewer
// glyphs put on the painter.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <QImage>
#include <QPainter>

#include "MapPainter.h"
#include "MapScene.h"
#include "Viewport.h"

using namespace cartola;

namespace {

constexpr LonLat kCrowdCentre{114.057868, 22.543099};
const QSize kView(268, 200);

// Every placed vehicle inside the view drawn in the scene's order with its name when names are drawn, the
// selected one last with its name: the picture before any glyph was left out. *count: the vehicles drawn.
QImage EveryGlyph(const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs, bool names, int* count) {
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF bounds(QPointF(-24, -24), QSizeF(kView) + QSizeF(48, 48));  // a glyph's size around
    *count = 0;
    const auto draw = [&](const MapVehicle& v, bool bSelected) {
        const QPointF at = view.ToScreen(v.pos);
        if (!v.bPlaced || !bounds.contains(at)) return;
        const QPixmap& glyph = glyphs.Vehicle(v.nIcon, v.nStateIcon, v.nSector, bSelected);
        painter.drawPixmap(QPointF(std::round(at.x() - glyph.width() / 2.0), std::round(at.y() - glyph.height() / 2.0)),
                           glyph);
        ++*count;
        if (!bSelected && !names) return;
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        const QRectF box(at.x() - 70, at.y() + 11 + 2, 140, 14);
        painter.setPen(Qt::white);
        painter.drawText(box.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, v.name);
        painter.setPen(QColor(0x10, 0x20, 0x30));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, v.name);
    };
    scene.Vehicles().ForEach([&](const MapVehicle& vehicle) {
        if (vehicle.key != scene.SelectedVehicle()) draw(vehicle, false);
    });
    scene.Vehicles().ForEach([&](const MapVehicle& vehicle) {
        if (vehicle.key == scene.SelectedVehicle()) draw(vehicle, true);
    });
    return image;
}

}  // namespace

TEST(MapPainterTest, ACrowdOfVehiclesLeavesOutOnlyGlyphsThatAreHidden) {
    const CViewport view(kCrowdCentre, 16, kView);
    struct Case {
        int vehicles;
        bool select;
        bool fewerBlitted;  // the crowd hides glyphs; a few vehicles are all drawn, with their names
    };
    for (const Case c : {Case{2500, false, true}, Case{2500, true, true}, Case{40, true, false}}) {
        CMapScene scene;
        std::vector<int> keys(static_cast<size_t>(c.vehicles));
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(-30, kView.width() + 30);
        std::uniform_real_distribution<double> y(-30, kView.height() + 30);
        for (int i = 0; i < c.vehicles; ++i) {
            void* key = &keys[static_cast<size_t>(i)];
            ASSERT_TRUE(scene.InsertVehicle(key));
            MapVehicle* v = scene.FindVehicle(key);
            // Some share a place with the one before (a depot), the others stand anywhere, some beyond the edges.
            v->SetPos(i % 5 == 4 ? scene.FindVehicle(&keys[static_cast<size_t>(i - 1)])->pos
                                 : view.ToGeo(QPointF(x(random), y(random))));
            v->bPlaced = i % 97 != 0;
            v->nIcon = 1 + i % 10;
            v->nStateIcon = i % 12;
            v->nSector = i % 8;
            v->name = QStringLiteral("vehicle %1").arg(i);
        }
        if (c.select) scene.SelectVehicle(&keys[static_cast<size_t>(c.vehicles / 2)]);
        CGlyphCache glyphs;
        int expectedCount = 0;
        const QImage expected = EveryGlyph(view, scene, glyphs, !c.fewerBlitted, &expectedCount);
        QImage painted(kView, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        int drawn = 0;
        int blitted = 0;
        {
            QPainter painter(&painted);
            drawn = PaintVehicles(painter, view, scene, glyphs, &blitted);
        }
        EXPECT_TRUE(painted == expected) << c.vehicles << " " << c.select;
        EXPECT_EQ(drawn, expectedCount) << c.vehicles;
        if (c.fewerBlitted) {
            EXPECT_LT(blitted, drawn / 2) << c.vehicles;
        } else {
            EXPECT_EQ(blitted, drawn);
        }
    }
}
