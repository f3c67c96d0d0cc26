// The HTTP command text: request forms, date line, completeness and parsing of answers.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HttpRequest.h"

using namespace linkara;

// The request is checked in three pieces because the Date line depends on the time of the run: the
// first line, the start of the Date line, then the text after it.
TEST(HttpRequestTest, GetAndPostForms) {
    const std::string get = BuildHttpRequest(6, 100, "a=1", nullptr);
    const std::string firstLine = "GET /6/100?a=1 HTTP/1.1 \r\n";
    ASSERT_EQ(get.substr(0, firstLine.size()), firstLine);
    const std::string rest = get.substr(firstLine.size());
    EXPECT_EQ(rest.substr(0, 6), "Date: ");
    // The 2 steps over the line end, so the comparison starts at the next header.
    const size_t dateEnd = rest.find("\r\n") + 2;
    EXPECT_EQ(rest.substr(dateEnd), "Connection:Keep-Alive\r\nVersion: Halvex6.14.0.1 20130731\r\n\r\n");
    EXPECT_EQ(BuildHttpRequest(2, 74, "a=1", "").substr(0, 4), "GET ");

    const std::string post = BuildHttpRequest(2, 74, "q", "hello body");
    // 24 is the full length of this first line, including the space before the line end.
    EXPECT_EQ(post.substr(0, 24), "POST /2/74?q HTTP/1.1 \r\n");
    EXPECT_NE(post.find("\r\nContent-Length: 10\r\nContent-Type: text/html;charset=utf-8\r\nConnection:Keep-Alive\r\n"
                        "Version: Halvex6.14.0.1 20130731\r\n\r\nhello body"),
              std::string::npos);
    EXPECT_EQ(post.substr(post.size() - 10), "hello body");
}

// The month stands before the day, unlike the usual HTTP date. 1765627200 is 20435 days and 43200
// seconds, hence noon.
TEST(HttpRequestTest, DateLineNamesDayThenMonthInUtc) {
    EXPECT_EQ(FormatHttpDateLine(0), "Date: Thu, Jan 01 1970 00:00:00 GMT\r\n");
    EXPECT_EQ(FormatHttpDateLine(1765627200), "Date: Sat, Dec 13 2025 12:00:00 GMT\r\n");
    // Each caller formats into its own buffer: lines built at the same time on many threads stay whole.
    std::vector<std::thread> threads;
    // One slot for each thread, so the threads share no string and only the formatter is under
    // test.
    std::vector<std::string> lines(8);
    for (size_t i = 0; i < lines.size(); ++i) {
        threads.emplace_back([&lines, i] {
            for (int n = 0; n < 200; ++n) lines[i] = FormatHttpDateLine(static_cast<std::time_t>(i) * 86400 * 40);
        });
    }
    // The lines may be read only after the joins. Steps of 40 days put the eight dates in eight
    // different months (Jan 01, Feb 10, Mar 22 and so on), so a mixed-up line would show.
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], FormatHttpDateLine(static_cast<std::time_t>(i) * 86400 * 40));
}

// Presence and value are separate answers: a header with a bad value still counts as present but
// has length 0. "1a" is rejected whole and not read as 1, a number with no line end after it gives
// 0, and a number too large for an int is capped at 2147483647.
TEST(HttpRequestTest, ContentLengthValues) {
    struct Case {
        const char* text;
        bool has;
        int length;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length:  12  \r\n\r\n", true, 12},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1a\r\n\r\n", true, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5", true, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n", true, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n", true, 2147483647},
        {"HTTP/1.1 200 OK\r\n\r\n", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasContentLength(c.text), c.has) << c.text;
        EXPECT_EQ(GetContentLength(c.text), c.length) << c.text;
    }
}

// Without a Content-Length the blank line alone completes an answer; with one, the content must
// also have arrived, so 4 of 5 bytes are not enough. In the NUL case, 41 is 38 header bytes plus 3
// content bytes.
TEST(HttpRequestTest, CompletenessFollowsHeaderEndAndLength) {
    EXPECT_FALSE(IsResponseComplete("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"));
    EXPECT_TRUE(IsResponseComplete("HTTP/1.1 200 OK\r\nServer: x\r\n\r\n"));
    EXPECT_FALSE(IsResponseComplete("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcd"));
    EXPECT_TRUE(IsResponseComplete("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcde"));
    // Content may hold NUL bytes: the received length counts, not the text's.
    EXPECT_TRUE(IsResponseComplete(std::string_view("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\na\0c", 41)));
}

// A "200 OK" in a header or in the content must not change a 500. Content shorter than its stated
// length is returned as it is, and a status that is not a number parses as 0 without failing.
TEST(HttpRequestTest, StatusComesFromTheStatusLine) {
    struct Case {
        std::string text;
        int status;
        std::string content;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", 404, "gone"},
        {"HTTP/1.1 500 Error\r\nContent-Length: 6\r\n\r\n200 OK", 500, "200 OK"},
        {"HTTP/1.1 500 Error\r\nX-Note: 200 OK\r\n\r\n", 500, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", 200, "short"},
        {"HTTP/1.1 abc\r\n\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        // A fresh object for each case keeps an earlier status or content from hiding a field that
        // was not set.
        HttpResponse response;
        ASSERT_TRUE(ParseHttpResponse(c.text, &response)) << c.text;
        EXPECT_EQ(response.status, c.status) << c.text;
        EXPECT_EQ(response.content, c.content) << c.text;
    }
    HttpResponse response;
    // The blank line and "200 OK" are not enough: text that does not begin as an HTTP status line
    // is refused.
    EXPECT_FALSE(ParseHttpResponse("garbage 200 OK\r\n\r\n", &response));
}
