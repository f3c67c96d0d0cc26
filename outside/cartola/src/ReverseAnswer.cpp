/*
 * Turns the JSON text of a reverse look-up into an address and a city. A small recursive-descent
 * parser first reads the whole text into a tree of JsonValue nodes, moving one shared position
 * forward; ParseReverseAnswer then picks the few members it needs from that tree. Failure at any
 * depth travels up as false and ends the parse, so no partly read tree is evaluated.
 */
#include "ReverseAnswer.h"

#include <map>
#include <memory>

namespace cartola {

namespace {

// The outermost value has depth 0, so a value at depth 32 is still read and one at 33 is refused.
// This bounds the recursion through ParseValue, ParseObject and ParseArray, and with it the stack
// that hostile or broken nesting could use.
constexpr int kMaxDepth = 32;

// One node of the tree. Strings and scalars use text, objects use members; an array leaves its
// node at kNone with both empty, because its elements are checked but not kept.
struct JsonValue {
    enum Kind { kNone, kString, kObject, kOther } kind = kNone;
    std::string text;
    std::map<std::string, std::unique_ptr<JsonValue>> members;
};

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Blanks may follow the outermost value, but anything else after it makes the document fail.
    bool ParseDocument(JsonValue& out) {
        if (!ParseValue(out, 0)) return false;
        SkipBlanks();
        return m_pos == m_text.size();
    }

private:
    void SkipBlanks() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    // Skips blanks, then consumes c only if it comes next. On false the position rests on the next
    // non-blank character, so the caller can try something else there.
    bool Take(char c) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool ParseValue(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        SkipBlanks();
        if (m_pos >= m_text.size()) return false;
        char c = m_text[m_pos];
        if (c == '"') {
            out.kind = JsonValue::kString;
            return ParseString(out.text);
        }
        if (c == '{') return ParseObject(out, depth);
        // The array gets no access to out, so the node's kind stays kNone and later tests for a
        // string or an object fail on it.
        if (c == '[') return ParseArray(depth);
        return ParseScalar(out);
    }

    bool ParseObject(JsonValue& out, int depth) {
        out.kind = JsonValue::kObject;
        ++m_pos;
        if (Take('}')) return true;
        // A comma commits the loop to another member, so {"a":1,} fails: after the comma a quote
        // is required and a closing brace is found.
        do {
            SkipBlanks();
            std::string key;
            if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !ParseString(key)) return false;
            if (!Take(':')) return false;
            auto value = std::make_unique<JsonValue>();
            if (!ParseValue(*value, depth + 1)) return false;
            out.members.emplace(std::move(key), std::move(value));  // a repeated key keeps the first
        } while (Take(','));
        return Take('}');
    }

    bool ParseArray(int depth) {
        ++m_pos;
        if (Take(']')) return true;
        do {
            // Elements are parsed only to check them and to move past them; each is dropped at the
            // end of its round.
            JsonValue ignored;
            if (!ParseValue(ignored, depth + 1)) return false;
        } while (Take(','));
        return Take(']');
    }

    bool ParseScalar(JsonValue& out) {
        size_t start = m_pos;
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' || c == '.' || c == 'E')
                ++m_pos;
            else
                break;
        }
        // An empty run means the character cannot start a value, such as the brace in [1,}.
        // Failing here also keeps the callers from looping without progress.
        if (m_pos == start) return false;
        out.kind = JsonValue::kOther;
        out.text.assign(m_text.substr(start, m_pos - start));
        return true;
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool ReadHex4(unsigned& value) {
        // The position never passes the end of the text, so this subtraction cannot wrap around.
        // The position moves on only after all four digits have been read.
        if (m_text.size() - m_pos < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int h = HexValue(m_text[m_pos + i]);
            if (h < 0) return false;
            value = value * 16 + static_cast<unsigned>(h);
        }
        m_pos += 4;
        return true;
    }

    // Writes one code point as one to four bytes. U+00E9, for example, takes the second branch:
    // 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9. ParseString passes no lone surrogates, and a
    // joined pair ends at 0x10FFFF at most, so four bytes suffice.
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects the position on the opening quote and leaves it behind the closing one. Bytes
    // outside escapes are copied as they are, so UTF-8 passes through unchanged; text that ends
    // before the closing quote fails.
    bool ParseString(std::string& out) {
        ++m_pos;  // opening quote
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos++];
            if (c == '"') return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // non-ASCII text would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return false;
            char e = m_text[m_pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!ReadHex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned low = 0;
                        // A high surrogate must be followed at once by an escaped low one. Near
                        // the end of the text substr returns a shorter view, which compares
                        // unequal and fails.
                        if (m_text.substr(m_pos, 2) != "\\u") return false;
                        m_pos += 2;
                        if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // Only a view: the caller's text must outlive the parser, while the strings in the tree are
    // copies.
    std::string_view m_text;
    size_t m_pos = 0;
};

// Returns nullptr for an absent name and for nodes that are not objects, since their members are
// empty. The pointer belongs to the tree and lives as long as it does.
const JsonValue* Member(const JsonValue& object, const char* name) {
    auto it = object.members.find(name);
    return it == object.members.end() ? nullptr : it->second.get();
}

}  // namespace

// The output is first written after the last check that can fail, so a false return leaves the
// caller's values untouched.
bool ParseReverseAnswer(std::string_view json, ReverseAnswer& out) {
    JsonValue root;
    if (!Parser(json).ParseDocument(root) || root.kind != JsonValue::kObject) return false;
    if (Member(root, "error")) return false;
    const JsonValue* name = Member(root, "display_name");
    if (!name || name->kind != JsonValue::kString || name->text.empty()) return false;
    out.address = name->text;
    // A reused output must not keep the city of an earlier answer when this one names none.
    out.city.clear();
    if (const JsonValue* address = Member(root, "address"); address && address->kind == JsonValue::kObject) {
        // An entry that is absent, empty or not a string passes the turn to the next name: an
        // empty "city" with a filled "town" yields the town.
        for (const char* key : {"city", "town", "village", "county", "state"}) {
            const JsonValue* v = Member(*address, key);
            if (v && v->kind == JsonValue::kString && !v->text.empty()) {
                out.city = v->text;
                break;
            }
        }
    }
    return true;
}

}  // namespace cartola
