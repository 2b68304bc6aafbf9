// Fuzz target: the reader of HTTP replies on arbitrary bytes, as a server
// sends them in pieces of any size (the first byte picks the size), then the
// connection's end. Whatever comes, it stays within its bounds: no more
// header bytes and no more body, sent or unpacked, than its limits allow, a
// reading that stopped stays stopped, and a complete reply has a final status.
#include "live/httpreply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using State = bw::HttpReply::State;
    const bw::HttpReply::Limits limits{4 * 1024, 64 * 1024};
    bw::HttpReply reply(limits);
    const size_t piece = size > 0 ? size_t(data[0] % 64) + 1 : 1;
    const char* bytes = reinterpret_cast<const char*>(data);
    State state = State::Reading;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece) {
        const State before = state;
        state = reply.take(bytes + at, qint64(std::min(piece, size - at)));
        if (before != State::Reading && state != before)
            std::abort();
    }
    if (state == State::Reading)
        state = reply.end();
    if (state == State::Reading || reply.body().size() > limits.maxBodyBytes)
        std::abort();
    // Headers that came whole ended, at the latest, within the header bound:
    // the first blank line of the stream (the end of the first header, perhaps
    // an interim one) lies within it.
    if (reply.headerComplete()) {
        const std::string_view stream(bytes + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
        size_t blank = std::string_view::npos;
        for (size_t at = stream.find('\n'); at != std::string_view::npos; at = stream.find('\n', at + 1)) {
            const size_t next = at + 1;
            if (next < stream.size() && stream[next] == '\n') {
                blank = next + 1;
                break;
            }
            if (next + 1 < stream.size() && stream[next] == '\r' && stream[next + 1] == '\n') {
                blank = next + 2;
                break;
            }
        }
        if (blank == std::string_view::npos || blank > size_t(limits.maxHeaderBytes))
            std::abort();
    }
    if (state == State::Complete && (!reply.headerComplete() || (reply.status() < 200 && reply.status() != 101)))
        std::abort();
    return 0;
}
