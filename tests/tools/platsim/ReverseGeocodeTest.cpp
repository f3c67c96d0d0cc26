// Reverse geocoding of the demo platform: street-like addresses that stay put for a position, change street
// across a band of latitude, come in Chinese for "zh", and the service's error answer for unusable queries.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ReverseGeocode.h"

using platsim::ReverseGeocodeJson;

namespace {

nlohmann::json Ask(const std::string& query) {
    return nlohmann::json::parse(ReverseGeocodeJson(query));
}

std::string Query(const char* lat, const char* lon, const char* lang = "en") {
    return std::string("format=jsonv2&lat=") + lat + "&lon=" + lon + "&accept-language=" + lang;
}

TEST(ReverseGeocodeTest, AddressesAreStreetLikeAndStable) {
    const nlohmann::json a = Ask(Query("22.543100", "114.057900"));
    ASSERT_TRUE(a.contains("display_name"));
    const nlohmann::json& parts = a["address"];
    EXPECT_EQ(a["display_name"].get<std::string>(), parts["house_number"].get<std::string>() + " " +
                                                        parts["road"].get<std::string>() + ", " +
                                                        parts["suburb"].get<std::string>() + ", Demo City");
    EXPECT_EQ(parts["city"], "Demo City");
    EXPECT_EQ(Ask(Query("22.543100", "114.057900")), a);  // the same position, the same answer
    // A few metres east: the same street, another house; a street band further north: another street or house.
    const nlohmann::json east = Ask(Query("22.543100", "114.058300"));
    EXPECT_EQ(east["address"]["road"], parts["road"]);
    EXPECT_NE(east["address"]["house_number"], parts["house_number"]);
    int otherStreets = 0;
    for (const char* lat : {"22.545100", "22.547100", "22.549100", "22.551100"})
        otherStreets += Ask(Query(lat, "114.057900"))["address"]["road"] != parts["road"];
    EXPECT_GT(otherStreets, 0);
}

TEST(ReverseGeocodeTest, ChineseForZh) {
    const std::string name = Ask(Query("22.543100", "114.057900", "zh-CN"))["display_name"];
    EXPECT_EQ(name.rfind("演示市", 0), 0u) << name;
    EXPECT_NE(name.find("号"), std::string::npos) << name;
}

TEST(ReverseGeocodeTest, UnusableQueriesGetTheErrorAnswer) {
    for (const std::string& query :
         {std::string("format=jsonv2"), Query("", "114"), Query("91", "114"), Query("22", "181"), Query("22x", "114"),
          Query("nan", "114"), Query("22", "1e400")}) {
        const nlohmann::json answer = Ask(query);
        EXPECT_TRUE(answer.contains("error")) << query;
        EXPECT_FALSE(answer.contains("display_name")) << query;
    }
}

}  // namespace
