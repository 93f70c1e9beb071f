/*
 * Boils what ffmpeg left on standard error, and how it ended, down to one line for the user. The
 * first meaningful line is taken and stripped of its component prefix, then the causes are tried
 * in order: a failed write with a system reason, a signal, silence, and last the line itself.
 */
#include "tools/brondavo-capture/ffmpeg_failure.h"

#include <cerrno>
#include <cstring>

namespace {

// The word must be given in lower case, since only the line is folded.
bool mentions(const std::string& line, const char* word)
{
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.find(word) != std::string::npos;
}

// A line without its "[component @ 0x...] " prefix and surrounding blanks.
std::string plain(std::string line)
{
    if (!line.empty() && line[0] == '[') {
        const std::size_t close = line.find("] ");
        // When " @ " is absent, find gives npos, which is never below close, so a line like
        // "[note] text" keeps its bracket.
        if (close != std::string::npos && line.find(" @ ") < close) line.erase(0, close + 2);
    }
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// The first line that says something (not a repeat count).
std::string first_line(const std::string& said)
{
    std::size_t at = 0;
    while (at < said.size()) {
        // A carriage return ends a line too; the empty piece between \r and \n is skipped below.
        std::size_t end = said.find_first_of("\r\n", at);
        if (end == std::string::npos) end = said.size();
        const std::string line = plain(said.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.rfind("Last message repeated", 0) != 0) return line;
    }
    return "";
}

// The system's text for an error, when the line ends with one.
bool ends_with_system_error(const std::string& line, std::string* reason)
{
    // Takes the last colon, so "a: b: No space left on device" still yields the system text.
    const std::size_t colon = line.rfind(": ");
    if (colon == std::string::npos) return false;
    const std::string tail = line.substr(colon + 2);
    for (int e = 1; e < 200; ++e) {
        if (tail == std::strerror(e)) {
            *reason = tail;
            return true;
        }
    }
    return false;
}

void replace_all(std::string* text, const std::string& from, const std::string& to)
{
    // An empty string is found at every position, so the loop would never end.
    if (from.empty()) return;
    // Steps past the inserted text, so a replacement containing from is not replaced again.
    for (std::size_t at = 0; (at = text->find(from, at)) != std::string::npos; at += to.size())
        text->replace(at, from.size(), to);
}

}  // namespace

std::string ffmpeg_failure(const ChildEnd& end, const std::string& name, const std::string& target)
{
    std::string line = first_line(end.said);
    std::string reason;
    // Word stems, so that write, writing and written, or close and closing, all match.
    const bool writing = mentions(line, "writ") || mentions(line, "clos");
    if (writing && ends_with_system_error(line, &reason)) return "cannot write " + name + ": " + reason;
    if (end.signal != 0)
        return "ffmpeg was ended by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) +
               ")";
    if (line.empty())
        return "ffmpeg failed with exit status " + std::to_string(end.exit_status) + " and said nothing";
    // ffmpeg knows the output only by its descriptor path, so the user's own name is put back.
    replace_all(&line, target, name);
    return "ffmpeg could not encode the capture: " + line;
}
