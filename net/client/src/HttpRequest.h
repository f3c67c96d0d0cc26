#pragma once

// The HTTP/1.1 text of the HTTP commands: the request line carries main and sub type as a path and the
// caller's parameters as the query; answers are read until complete by their Content-Length.

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace linkara {

// "Date: <day>, <month> <dd> <yyyy> <hh:mm:ss> GMT\r\n" for the UTC time t (English names, this order), built
// in the caller's own buffer.
std::string FormatHttpDateLine(std::time_t t);

// The GET form, or the POST form carrying body when body is given and not empty; the date line is now's.
std::string BuildHttpRequest(int mainType, int subType, const char* query, const char* body);

// True when the text holds "Content-Length:".
bool HasContentLength(std::string_view response);
// The value of "Content-Length:" up to the next CRLF with blanks trimmed: its decimal value when all are digits
// (values beyond INT_MAX count as INT_MAX), else 0; 0 when the header or its line end is missing.
int GetContentLength(std::string_view response);
// False until "\r\n\r\n" arrived; then true when there is no Content-Length or all content bytes arrived.
bool IsResponseComplete(std::string_view received);

struct HttpResponse {
    int status = 0;       // from the status line; 0 when it has no number
    std::string content;  // the bytes after the header block, at most Content-Length of them
};
// False when "HTTP/" does not occur. The status comes from the status line that begins at the first "HTTP/"
// (never from text elsewhere); the content is what follows the first "\r\n\r\n" after it, at most
// Content-Length bytes and never more than arrived (none without Content-Length).
bool ParseHttpResponse(std::string_view response, HttpResponse* out);

}  // namespace linkara
