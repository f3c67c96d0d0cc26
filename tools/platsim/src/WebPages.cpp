/*
 * Builds the small HTML pages and draws the logo in memory, so no asset files are needed. The
 * pages share one frame, filled with text in the query's language. The logo is painted on a Canvas
 * from shape tests and colour functions, one shape over another, then turned into bytes and
 * encoded as PNG.
 */
#include "WebPages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "PngWriter.h"
#include "WebClientPages.h"

namespace platsim {

namespace {

// Title and body go in as they are, without escaping, so callers must pass text that is ready for
// HTML. The title appears both in the head and as the heading.
std::string Page(const std::string& lang, const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"" + lang + "\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>body{font-family:sans-serif;margin:16px;color:#223;}h1{font-size:18px;color:#1e4676;}"
           "li{margin:4px 0;}</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>\n";
}

}  // namespace

std::string UpgradeNotesPage(const std::string& query, int32_t version) {
    const std::string v = std::to_string(version);
    if (IsChineseQuery(query)) {
        return Page("zh", "客户端 " + v + " 版更新说明",
                    "<ul><li>登录更快，车辆列表一次加载完成。</li><li>地图与视频页面布局改进。</li>"
                    "<li>报警提示与声音更可靠。</li></ul><p>选择“立即升级”安装新版本，或在下次启动时更新。</p>");
    }
    return Page("en", "What is new in client version " + v,
                "<ul><li>Faster login: the fleet loads in one pass.</li><li>Improved map and video page layouts.</li>"
                "<li>More reliable alarm prompts and sounds.</li></ul>"
                "<p>Choose \"Upgrade now\" to install the new version, or update at the next start.</p>");
}

std::string DownloadPage(const std::string& query, int32_t version) {
    const std::string v = std::to_string(version);
    if (IsChineseQuery(query)) return Page("zh", "客户端下载", "<p>本平台的客户端版本为 " + v + "。</p>");
    return Page("en", "Client download", "<p>This platform serves client version " + v + ".</p>");
}

namespace {

// Channels run from 0 to 1, and the colour is not multiplied by its alpha.
struct Rgba {
    double r, g, b, a;
};

// A picture painted shape by shape; each shape's coverage of a pixel is sampled 4 x 4 times.
class Canvas {
public:
    // The pixels start as all zeros, which is fully transparent, so whatever no shape covers stays
    // see-through in the PNG.
    Canvas(uint32_t width, uint32_t height) : m_width(width), m_height(height), m_pixels(width * height) {}

    // Paints one shape over what is already there. The share of the 16 sample points inside the
    // shape scales the colour's alpha, which smooths the edges; the colour itself is taken once,
    // at the pixel's centre.
    void Fill(const std::function<bool(double, double)>& inside, const std::function<Rgba(double, double)>& colour) {
        for (uint32_t y = 0; y < m_height; ++y) {
            for (uint32_t x = 0; x < m_width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in each
                    // direction.
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                }
                if (hits == 0) continue;
                Rgba c = colour(x + 0.5, y + 0.5);
                c.a *= hits / 16.0;
                Rgba& p = m_pixels[y * m_width + x];
                // Usual "over" blending. With 8 of 16 samples hit by an opaque colour on an opaque
                // pixel, the result stays opaque and is the average of the two. The sums are
                // divided by the new alpha because the stored colours are not multiplied by it.
                const double a = c.a + p.a * (1 - c.a);
                // A fully transparent colour on an empty pixel would otherwise divide by zero.
                if (a <= 0) continue;
                p.r = (c.r * c.a + p.r * p.a * (1 - c.a)) / a;
                p.g = (c.g * c.a + p.g * p.a * (1 - c.a)) / a;
                p.b = (c.b * c.a + p.b * p.a * (1 - c.a)) / a;
                p.a = a;
            }
        }
    }
    void Fill(const std::function<bool(double, double)>& inside, Rgba colour) {
        Fill(inside, [colour](double, double) { return colour; });
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        out.reserve(m_pixels.size() * 4);
        for (const Rgba& p : m_pixels) {
            // Adding 0.5 rounds to the nearest step. The order is red, green, blue, alpha, row by
            // row from the top.
            for (double v : {p.r, p.g, p.b, p.a})
                out.push_back(static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5));
        }
        return out;
    }

private:
    uint32_t m_width, m_height;
    std::vector<Rgba> m_pixels;
};

// Clamping finds the nearest point of the rectangle shrunk by the radius; the point is inside when
// it lies within the radius of that. For the badge, (1, 1) is measured from (10, 10): 162 exceeds
// 100, so the corner is cut. The radius may be at most half of the shorter side, or the clamp
// bounds would cross.
std::function<bool(double, double)> RoundRect(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

// An inner radius of 0 gives a full disc. Squared distances are compared, which saves the root.
std::function<bool(double, double)> Ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= inner * inner && d <= outer * outer;
    };
}

Rgba Rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

}  // namespace

// The order of the fills matters: later shapes cover earlier ones, so the badge comes before the
// bus and the body before its windows and wheels.
std::string LogoPng() {
    Canvas canvas(kLogoWidth, kLogoHeight);
    // The badge, darker towards the bottom.
    canvas.Fill(RoundRect(0, 0, 48, 48, 10), [](double, double y) {
        // Runs from 0 at the top to nearly 1 at the bottom, taking the colour from (52, 128, 220)
        // towards (28, 80, 156).
        const double t = y / kLogoHeight;
        return Rgb(static_cast<int>(52 - 24 * t), static_cast<int>(128 - 48 * t), static_cast<int>(220 - 64 * t));
    });
    // A bus: body, windows, wheels.
    canvas.Fill(RoundRect(8, 12, 40, 33, 4), Rgb(255, 255, 255));
    for (double x : {11.0, 19.0, 27.0}) canvas.Fill(RoundRect(x, 15, x + 6, 22, 1), Rgb(40, 98, 182));
    canvas.Fill(RoundRect(34, 15, 37.5, 29, 1), Rgb(40, 98, 182));
    canvas.Fill(RoundRect(10, 25, 30, 27, 1), Rgb(255, 196, 60));
    for (double x : {15.0, 33.0}) {
        canvas.Fill(Ring(x, 34, 0, 4.5), Rgb(38, 42, 50));
        canvas.Fill(Ring(x, 34, 0, 1.8), Rgb(200, 204, 212));
    }
    // The camera lens.
    canvas.Fill(Ring(78, 24, 15, 20), Rgb(60, 66, 78));
    canvas.Fill(Ring(78, 24, 8, 15), Rgb(34, 96, 180));
    canvas.Fill(Ring(78, 24, 0, 8), Rgb(16, 30, 60));
    // The highlight is 80% opaque, so the lens shows through: over the inner disc red comes to
    // about 207 instead of 255.
    canvas.Fill(Ring(74, 20, 0, 3), Rgba{1, 1, 1, 0.8});
    // The recording light and the signal arcs.
    canvas.Fill(Ring(104, 10, 0, 4), Rgb(226, 48, 48));
    for (double radius : {8.0, 14.0, 20.0}) {
        canvas.Fill(
            [radius](double x, double y) {
                const double d = std::hypot(x - 104, y - 38);
                // Each arc is 3.2 wide around its radius. The last two tests cut the circle down
                // to a piece above and to the right of (104, 38), starting slightly left of the
                // vertical.
                return d >= radius - 1.6 && d <= radius + 1.6 && y < 38 - (x - 104) * 0.2 && x > 100;
            },
            Rgb(60, 66, 78));
    }
    return EncodePng(kLogoWidth, kLogoHeight, canvas.Bytes());
}

std::string LogoIni() {
    return "[NAME]\nNAME=Harbour City Fleet Platform\n[LOGO]\nLEFTRIGHT=0\n";
}

}  // namespace platsim
