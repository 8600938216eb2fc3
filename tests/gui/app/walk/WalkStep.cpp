/*
 * Turns a walk step into one line of words and back again, so that a walk written out can be
 * replayed. text() and parse() are each other's inverse and share the word tables, whose order
 * ties a word to its enum value. parse() splits the line at white space, leaves entries added to
 * or taken out of the sequence to two helpers, since those lines have a form of their own without
 * a level, and reads the rest itself. A line that fits no form gives no step.
 */
#include "WalkStep.h"

#include <sstream>
#include <vector>

namespace {

// Ordered as WalkStep::Action is, because the index is cast to the enum and back. The word is not
// always the enumerator's name: Action::remove is "delete" at index 1, while "remove" at index 10
// is Action::take_out.
const char* const action_words[] = {"rename", "delete", "cut",     "paste", "undo",  "redo",
                                     "add",    "trace",  "untrace", "save",  "remove"};
// Indexed by the value of Named, so a new kind needs its word at the same position.
const char* const kind_words[] = {"port", "net", "part"};
const char* const list_words[] = {"input", "output", "static", "options"};

// Casts the index of the matching word straight to Enum, so the table must follow the enum's
// values from 0 without gaps: "cut" at index 2 gives Action::cut. The table's length is deduced
// from the array.
template <class Enum, std::size_t count>
std::optional<Enum> word_to(const char* const (&words)[count], const std::string& word)
{
    for (std::size_t i = 0; i < count; ++i)
        if (word == words[i])
            return static_cast<Enum>(i);
    return std::nullopt;
}

std::optional<int> place_in(const std::string& word)
{
    int place = 0;
    std::istringstream in(word);
    // Reaching the end of the stream shows that the number filled the whole word: "12" passes,
    // "12x" stops at the x and is refused. A number too large for an int fails the extraction
    // itself.
    if (!(in >> place) || !in.eof() || place < 0)
        return std::nullopt;
    return place;
}

// "remove output at 1": the list and the entry's place.
std::optional<WalkStep> removal(const std::vector<std::string>& words)
{
    // The word count is tested first, so that no index runs past the end. The place is read only
    // for a known list, which lets the one test of it below cover both failures.
    const auto list = words.size() == 4 && words[2] == "at" ? word_to<SequenceEntry::List>(list_words, words[1])
                                                            : std::nullopt;
    const std::optional<int> place = list ? place_in(words[3]) : std::nullopt;
    if (!place)
        return std::nullopt;
    WalkStep step;
    step.action = WalkStep::Action::take_out;
    step.list = *list;
    step.place = *place;
    return step;
}

// "add output %mid at 2": the list, the entry's name ("%" for a net's
// column) and its place.
std::optional<WalkStep> addition(const std::vector<std::string>& words)
{
    if (words.size() != 5 || words[3] != "at" || words[2].empty())
        return std::nullopt;
    WalkStep step;
    step.action = WalkStep::Action::add;
    const auto list = word_to<SequenceEntry::List>(list_words, words[1]);
    if (!list)
        return std::nullopt;
    step.list = *list;
    step.name = words[2];
    // An options entry names a part; the others name a port unless a "%" below makes it a net.
    step.kind = step.list == SequenceEntry::List::options ? Named::part : Named::port;
    if (step.name[0] == '%') {
        // "add output %mid at 2" gives the net mid; "add input %mid at 0" and a bare "%" give no
        // step.
        if (step.list != SequenceEntry::List::outputs || step.name.size() == 1)
            return std::nullopt;
        step.name.erase(0, 1);
        step.kind = Named::net;
    }
    const std::optional<int> place = place_in(words[4]);
    if (!place)
        return std::nullopt;
    step.place = *place;
    return step;
}

} // namespace

std::string WalkStep::text() const
{
    // These two return before the level is written, as parse() reads them only without one.
    if (action == Action::add)
        return std::string("add ") + list_words[static_cast<int>(list)] + " " + (kind == Named::net ? "%" : "") + name
               + " at " + std::to_string(place);
    if (action == Action::take_out)
        return std::string("remove ") + list_words[static_cast<int>(list)] + " at " + std::to_string(place);
    std::string text = level.empty() ? "" : "in " + level + ": ";
    text += action_words[static_cast<int>(action)];
    // A paste, an undo, a redo and a save name nothing and end after the action's word.
    if (action == Action::rename || action == Action::remove || action == Action::cut)
        text += std::string(" ") + kind_words[static_cast<int>(kind)] + " " + name;
    if (action == Action::rename)
        text += " " + new_name;
    // Appended piece by piece: g++ 12 misreads a literal put in front of a
    // temporary string as an overlapping copy.
    if (action == Action::trace) {
        text += kind == Named::net ? " #" : " ";
        text += name;
    }
    if (action == Action::untrace) {
        text += ' ';
        text += std::to_string(place);
    }
    return text;
}

std::optional<WalkStep> WalkStep::parse(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (!words.empty() && words[0] == "add")
        return addition(words);
    if (!words.empty() && words[0] == "remove")
        return removal(words);
    WalkStep step;
    std::size_t next = 0;
    // For "in u1: delete net mid" the level becomes u1 without its colon and next points at
    // "delete". A line without this start keeps an empty level, the root.
    if (words.size() >= 2 && words[0] == "in" && words[1].size() > 1 && words[1].back() == ':') {
        step.level = words[1].substr(0, words[1].size() - 1);
        next = 2;
    }
    if (next >= words.size())
        return std::nullopt;
    const auto action = word_to<Action>(action_words, words[next++]);
    // Still reached by a line such as "in u1: add output y at 1", which is refused because entries
    // take no level.
    if (!action || *action == Action::add || *action == Action::take_out)
        return std::nullopt;
    step.action = *action;
    const bool traces = step.action == Action::trace || step.action == Action::untrace;
    const std::size_t operands = step.action == Action::rename                    ? 3
                                 : step.is_edit() && step.action != Action::paste ? 2
                                 : traces                                         ? 1
                                                                                  : 0;
    // The count must match exactly, so trailing words are refused too: "in u1: rename part g1 y"
    // has six words, next is 3 and rename takes three. A level is allowed only for edits and
    // saves.
    if (words.size() != next + operands || (!step.is_edit() && step.action != Action::save && !step.level.empty()))
        return std::nullopt;
    if (step.action == Action::trace) {
        // "#mid" is the net mid, "u1.a" a port; a bare "#" leaves an empty name and gives no step.
        step.kind = words[next][0] == '#' ? Named::net : Named::port;
        step.name = words[next].substr(step.kind == Named::net ? 1 : 0);
        return step.name.empty() ? std::nullopt : std::optional(step);
    }
    if (step.action == Action::untrace) {
        const std::optional<int> place = place_in(words[next]);
        if (!place)
            return std::nullopt;
        step.place = *place;
        return step;
    }
    // Only rename, delete and cut get here with operands: a kind and a name, and for rename the
    // new name as well.
    if (operands >= 2) {
        const auto kind = word_to<Named>(kind_words, words[next]);
        if (!kind)
            return std::nullopt;
        step.kind = *kind;
        step.name = words[next + 1];
    }
    if (operands == 3)
        step.new_name = words[next + 2];
    return step;
}
