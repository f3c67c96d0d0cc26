/*
 * Builds the area list in memory as a TinyXML tree and saves it through a descriptor it opens
 * itself. SplitVertexText cuts the vertex texts, BuildDocument pairs latitudes and longitudes by
 * position, and WriteWifiAreaFile creates the file and reports whether it was written in full.
 */
#include "command/transfer/WifiAreaFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <tinyxml.h>

#include "model/ModelRecords.h"

namespace transfer {

namespace {

void AddTextElement(TiXmlElement& parent, const char* name, const std::string& text) {
    auto* element = new TiXmlElement(name);
    // LinkEndChild takes ownership, so the nodes made with new here and below are freed with the
    // document.
    element->LinkEndChild(new TiXmlText(text));
    parent.LinkEndChild(element);
}

void BuildDocument(TiXmlDocument& doc, const std::vector<model::UserMapObject>& areas) {
    namespace mo = model::mapobj;
    auto* root = new TiXmlElement("Areas");
    doc.LinkEndChild(root);
    for (const model::UserMapObject& area : areas) {
        auto* poly = new TiXmlElement("RpPoly_s");
        root->LinkEndChild(poly);
        AddTextElement(*poly, "name", std::string(model::ReadText(area, mo::kName, mo::kNameSize)));
        AddTextElement(*poly, "id", std::to_string(model::ReadI32(area, mo::kId)));
        AddTextElement(*poly, "attr", std::to_string(kWifiAreaAttr));
        const auto longitudes = SplitVertexText(model::ReadText(area, mo::kFirstPoints, mo::kPointsSize));
        const auto latitudes = SplitVertexText(model::ReadText(area, mo::kSecondPoints, mo::kPointsSize));
        // At least 1, since even an empty text splits into one part.
        AddTextElement(*poly, "num", std::to_string(latitudes.size()));
        for (size_t i = 0; i < latitudes.size(); ++i) {
            auto* point = new TiXmlElement("RpPoint_s");
            poly->LinkEndChild(point);
            AddTextElement(*point, "Lat", latitudes[i]);
            AddTextElement(*point, "Long", i < longitudes.size() ? longitudes[i] : std::string());
        }
    }
}

}  // namespace

// A text with n commas gives n + 1 parts: "1,,2" becomes "1", "" and "2".
std::vector<std::string> SplitVertexText(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const size_t comma = text.find(',');
        parts.emplace_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

bool WriteWifiAreaFile(const QString& path, const std::vector<model::UserMapObject>& areas) {
    TiXmlDocument doc;
    BuildDocument(doc, areas);
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    // With O_EXCL the open fails if something has appeared at the path since the unlink, instead
    // of writing into it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    FILE* file = ::fdopen(fd, "w");
    // From here a successful fdopen owns the descriptor and fclose closes it; only on failure is
    // it closed by hand.
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    const bool saved = doc.SaveFile(file);
    // fclose comes first so that it runs even after a failed save. It also flushes the buffer, so
    // a full disk may show up only here.
    return std::fclose(file) == 0 && saved;
}

}  // namespace transfer
