/*
 * Turns UTF-16 text into escaped JSON bytes in a fixed buffer and hands them to a callback in
 * pieces. raw and string both append at m_cursor and call flush when the room up to m_end runs
 * out, so calls to them can be mixed freely. Nothing is handed over on destruction: finish must be
 * the last call, as in jsonString.
 */
#include "jsonwriter.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>

namespace orva {

namespace {

// Equal to the smallest buffer, so that an empty buffer has room for at least one unit; with less,
// the loop in string would flush forever.
constexpr qsizetype kMostBytesPerUnit = JsonWriter::kSmallestBufferSize;

// For each ASCII character: 0 when it goes out as it is, else the letter
// after the backslash ('u' for the "\u00XX" form).
constexpr std::array<char, 0x80> kAsciiEscapes = [] {
    std::array<char, 0x80> escapes {};
    for (int c = 0; c < 0x20; ++c)
        escapes[c] = 'u';
    // These replace the 'u' the loop has just set for the same control characters, so they must
    // follow it.
    escapes['\b'] = 'b';
    escapes['\t'] = 't';
    escapes['\n'] = 'n';
    escapes['\f'] = 'f';
    escapes['\r'] = 'r';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    return escapes;
}();

char hexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xF];
}

char *escapedUnit(char *out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigit(unit >> 12);
    *out++ = hexDigit(unit >> 8);
    *out++ = hexDigit(unit >> 4);
    *out++ = hexDigit(unit);
    return out;
}

} // namespace

JsonWriter::JsonWriter(Output output, qsizetype bufferSize)
    : m_output(std::move(output))
    , m_buffer(new char[std::size_t(std::max(bufferSize, kSmallestBufferSize))])
    , m_cursor(m_buffer.get())
    , m_end(m_buffer.get() + std::max(bufferSize, kSmallestBufferSize))
{
}

void JsonWriter::raw(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Tested before the copy: a buffer filled to the last byte waits for the next write or for
        // finish.
        if (m_cursor == m_end)
            flush();
        const qsizetype part = std::min<qsizetype>(left, m_end - m_cursor);
        std::memcpy(m_cursor, data, std::size_t(part));
        m_cursor += part;
        data += part;
        left -= part;
    }
}

void JsonWriter::string(QStringView text)
{
    raw("\"");
    const char16_t *source = text.utf16();
    const char16_t *const end = source + text.size();
    while (source != end) {
        // Each unit of this run fits without a look at the room left; a
        // surrogate pair is two units in four bytes.
        const qsizetype room = (m_end - m_cursor) / kMostBytesPerUnit;
        if (room == 0) {
            flush();
            continue;
        }
        const char16_t *const stop = source + std::min<qsizetype>(room, end - source);
        char *out = m_cursor;
        // The test is < and not !=, since a surrogate pair that starts on the run's last unit
        // leaves source one past stop.
        while (source < stop) {
            const char16_t unit = *source++;
            if (unit < 0x80) {
                const char escape = kAsciiEscapes[unit];
                if (escape == 0) {
                    *out++ = char(unit);
                } else if (escape != 'u') {
                    *out++ = '\\';
                    *out++ = escape;
                } else {
                    out = escapedUnit(out, unit);
                }
            } else if (unit < 0x800) {
                *out++ = char(0xC0 | (unit >> 6));
                *out++ = char(0x80 | (unit & 0x3F));
            } else if (!QChar::isSurrogate(unit)) {
                *out++ = char(0xE0 | (unit >> 12));
                *out++ = char(0x80 | ((unit >> 6) & 0x3F));
                *out++ = char(0x80 | (unit & 0x3F));
            } else if (QChar::isHighSurrogate(unit) && source != end && QChar::isLowSurrogate(*source)) {
                // For example, D83D DE00 gives U+1F600, written as F0 9F 98 80.
                const char32_t code = QChar::surrogateToUcs4(unit, *source++);
                *out++ = char(0xF0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
            } else {
                // A lone surrogate has no UTF-8 form.
                out = escapedUnit(out, unit);
            }
        }
        m_cursor = out;
    }
    raw("\"");
}

void JsonWriter::finish()
{
    flush();
}

void JsonWriter::flush()
{
    const qsizetype size = m_cursor - m_buffer.get();
    // The bytes stay in the buffer only until the next write, so the output must use or copy them
    // before it returns.
    m_cursor = m_buffer.get();
    if (size > 0)
        m_output(QByteArrayView(m_buffer.get(), size));
}

QByteArray jsonString(QStringView text)
{
    QByteArray json;
    // Six bytes a unit and two quotes cover the worst case, so a short text arrives in one append:
    // 3 units ask for 20 bytes.
    JsonWriter writer([&json](QByteArrayView bytes) { json.append(bytes); },
        std::min(text.size() * kMostBytesPerUnit + 2, JsonWriter::kDefaultBufferSize));
    writer.string(text);
    writer.finish();
    return json;
}

} // namespace orva
