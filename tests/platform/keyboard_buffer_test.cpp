// The PC's keyboard buffer over the decoder: how many keys it holds, what a
// full buffer does with the next, and what a program switch carries.
#include "platform/keyboard_buffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kadrix::platform {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace.
// A failed comparison then shows an extended key as "0," and its scan code, and any other key as
// its code alone.
void PrintTo(const Key& key, std::ostream* os) {
    *os << (key.is_extended() ? "0," : "") << int(key.is_extended() ? key.scan : key.code);
}

namespace {

using Keys = std::vector<Key>;

constexpr std::int64_t timeout = KeyDecoder::esc_timeout_ms;
// The tables below spell out 15 instead of using this, so a changed capacity makes them fail.
constexpr std::size_t capacity = KeyboardBuffer::capacity;

Key ch(unsigned char c) {
    return Key::character(c);
}

// "abc...": n different letters, and the keys they give.
std::string letters(std::size_t n) {
    std::string s;
    // Past 26 the letters start again at 'a', so neighbours still differ and a lost or swapped key
    // shows.
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}
Keys keys_of(const std::string& text) {
    Keys out;
    for (char c : text) out.push_back(ch(static_cast<unsigned char>(c)));
    return out;
}
Keys repeated(Key key, std::size_t n) {
    return Keys(n, key);
}
Keys joined(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// All bytes get the same time, as if from one read, so no timeout can pass between them.
void feed(KeyboardBuffer& b, const std::string& bytes, std::int64_t now_ms) {
    for (char c : bytes) b.feed(static_cast<std::uint8_t>(c), now_ms);
}

// Empties the buffer, so a check of its size has to come first.
Keys drain(KeyboardBuffer& b) {
    Keys out;
    while (b.has_key()) out.push_back(b.pop_key());
    return out;
}

std::string times(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheRestWithOneBell) {
    const struct {
        const char* name;
        std::string bytes;  // typed while the program is busy, read at once
        Keys held;
        bool bell;
    } cases[] = {
        {"nothing typed", "", {}, false},
        {"fifteen keys are held", letters(15), keys_of(letters(15)), false},
        {"the sixteenth is dropped", letters(16), keys_of(letters(15)), true},
        {"forty: fifteen held, one bell", letters(40), keys_of(letters(15)), true},
        {"a sequence is one key", times("\033[A", 15), repeated(keys::up, 15), false},
        {"a sixteenth sequence is dropped", times("\033[A", 15) + "\033[B", repeated(keys::up, 15),
         true},
        {"order is kept",
         "ab\033[Ac\033hé€",
         {ch('a'), ch('b'), keys::up, ch('c'), keys::alt_h, ch(130), keys::foreign_character},
         false},
        {"a lone Esc settled at its timeout is the fifteenth", letters(14) + "\033",
         joined(keys_of(letters(14)), {keys::esc}), false},
        {"a lone Esc settled into a full buffer is dropped", letters(15) + "\033",
         keys_of(letters(15)), true},
        {"bytes that give no key take no room", "\033[200~" + letters(15), keys_of(letters(15)),
         false},
    };
    for (const auto& c : cases) {
        KeyboardBuffer b;
        feed(b, c.bytes, 0);
        // The bytes came at time 0, so this tick is exactly at the deadline. It turns a trailing
        // lone Esc into a key, which is the fifteenth after 14 letters and is dropped with a bell
        // after 15.
        b.tick(timeout);
        EXPECT_LE(b.size(), capacity) << c.name;
        EXPECT_EQ(drain(b), c.held) << c.name;
        EXPECT_EQ(b.take_bell_request(), c.bell) << c.name;
        // Taking the request clears it, so 25 keys dropped out of forty still ring once.
        EXPECT_FALSE(b.take_bell_request()) << c.name << ": asked again";
    }
}

TEST(KeyboardBuffer, AKeyReadMakesRoomForTheNext) {
    KeyboardBuffer b;
    feed(b, letters(15), 0);
    EXPECT_EQ(b.pop_key(), ch('a'));
    // The pop left 14 keys, so 'z' is the fifteenth and fits; 'y' below is the sixteenth and asks
    // for the bell.
    feed(b, "z", 10);
    EXPECT_FALSE(b.take_bell_request());
    feed(b, "y", 20);
    EXPECT_TRUE(b.take_bell_request());
    EXPECT_EQ(drain(b), joined(keys_of(letters(15).substr(1)), {ch('z')}));
}

TEST(KeyboardBuffer, TheEscTimeoutIsTheDecoders) {
    KeyboardBuffer b;
    feed(b, letters(3), 0);
    b.feed(27, 100);
    // The deadline counts from the Esc at 100, not from the letters at 0, which are complete keys
    // and wait for nothing.
    EXPECT_EQ(b.deadline_ms(), 100 + timeout);
    b.tick(100 + timeout - 1);
    EXPECT_EQ(b.size(), 3u);
    b.tick(100 + timeout);
    EXPECT_FALSE(b.deadline_ms().has_value());
    EXPECT_EQ(drain(b), joined(keys_of(letters(3)), {keys::esc}));

    b.feed(27, 500);  // Esc and h within the timeout: Alt+H, one key
    b.feed('h', 500 + timeout - 1);
    EXPECT_EQ(drain(b), Keys{keys::alt_h});
}

// Each row cuts one input between two programs, and the keys must come out as if one buffer had
// read it all. After Esc Esc the first is already a key and the second still waits, so the 'h'
// read by the next program makes it Alt+H.
TEST(KeyboardBuffer, TypedAheadCarriesTheKeysAndAnUnfinishedKeyToAFreshBuffer) {
    const struct {
        const char* name;
        std::string before;  // read by the program that switches
        std::string after;   // read by the next program
        Keys keys;
    } cases[] = {
        {"keys only", "ab", "c", keys_of("abc")},
        {"cut inside a sequence", "ab\033[", "A", {ch('a'), ch('b'), keys::up}},
        {"cut inside a character", "a\xc3", "\xa9", {ch('a'), ch(130)}},
        {"cut after Esc Esc", "\033\033", "h", {keys::esc, keys::alt_h}},
        {"a full buffer and an unfinished key", letters(15) + "\033[", "B", keys_of(letters(15))},
    };
    for (const auto& c : cases) {
        KeyboardBuffer old_program;
        feed(old_program, c.before, 0);
        const TypedAhead carried = old_program.typed_ahead();
        EXPECT_LE(carried.keys.size(), capacity) << c.name;
        KeyboardBuffer next_program;
        // The unfinished bytes count from the restore time, not from when the old program read
        // them. The rest follows 10 ms later, within the timeout, and so completes the key.
        next_program.restore(carried, 1000);
        feed(next_program, c.after, 1010);
        // Settles whatever is still unfinished, so that a key wrongly split by the switch would
        // show up in the drain.
        next_program.tick(1010 + timeout);
        EXPECT_EQ(drain(next_program), c.keys) << c.name;
    }
}

TEST(KeyboardBuffer, ARestoreKeepsTheBound) {
    KeyboardBuffer b;
    // Twenty keys go in; the first fifteen fill the buffer and the other five are dropped with a
    // bell, just as if typed.
    b.restore(TypedAhead{repeated(keys::enter, capacity + 5), ""}, 0);
    EXPECT_EQ(b.size(), capacity);
    EXPECT_TRUE(b.take_bell_request());
}

// An empty buffer throws instead of waiting or returning a made-up key, so callers ask has_key
// first, as drain does.
TEST(KeyboardBuffer, PopWithNoKeyIsAnError) {
    KeyboardBuffer b;
    EXPECT_THROW(b.pop_key(), std::logic_error);
}

}  // namespace
}  // namespace kadrix::platform
