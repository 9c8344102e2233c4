#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <functional>
#include <memory>

namespace orva {

// Writes JSON text through a fixed buffer: layout as it is given, strings
// escaped exactly as QJsonDocument escapes them (the control characters, '"'
// and '\' escaped, lone surrogates as "\udXXX", everything else raw UTF-8), so
// that text written here and text from QJsonDocument never differ. The buffer
// goes to the output each time it fills and at finish(); what the output
// throws (a write error) leaves the writer unusable.
class JsonWriter {
public:
    using Output = std::function<void(QByteArrayView)>;

    static constexpr qsizetype kDefaultBufferSize = 256 * 1024;
    // One UTF-16 unit takes at most six bytes ("\u001f").
    static constexpr qsizetype kSmallestBufferSize = 6;

    explicit JsonWriter(Output output, qsizetype bufferSize = kDefaultBufferSize);
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    // Layout and keys, written as they are.
    void raw(QByteArrayView bytes);
    // The text as a JSON string, quotes included.
    void string(QStringView text);
    // Hands over what the buffer holds.
    void finish();

private:
    void flush();

    Output m_output;
    std::unique_ptr<char[]> m_buffer;
    char *m_cursor;
    char *m_end;
};

// The text as a JSON string, quotes included, escaped as JsonWriter does.
QByteArray jsonString(QStringView text);

} // namespace orva
