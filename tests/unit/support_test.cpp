// String sizing, growth, comparison and fill; the two lists with their cursor; the name index.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/name_index.h"
#include "support/pointer_list.h"
#include "support/string.h"
#include "support/string_list.h"

namespace cullsrc {
namespace {

// Copies by view() rather than c_str(), so bytes after an embedded NUL are kept, as the equality
// test below relies on.
std::string text_of(const String& s) { return std::string(s.view()); }

// Builds the String by repeated append, so its capacity follows the doubling growth and not the
// construction rule; for example, 33 bytes gives 63, not 47.
String of_length(int n, char byte = 'x') {
    String s;
    for (int i = 0; i < n; ++i) s.append(byte);
    return s;
}

// ---- String sizing ------------------------------------------------------------------------------

TEST(StringSizing, ConstructionFollowsTheBlockRule) {
    // The block is the smallest multiple of 16 above the length; capacity is one less.
    struct Case {
        int length;
        int capacity;
    };
    // Worked examples: length 16 needs block 32 (the next multiple of 16 above 16), so capacity
    // 31; length 100 gives block 112 and capacity 111; length 0 still gets block 16 and capacity
    // 15.
    const Case cases[] = {{0, 15}, {1, 15}, {15, 15}, {16, 31}, {31, 31}, {32, 47}, {100, 111}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(static_cast<std::size_t>(c.length), 'a');
        String s(text.c_str());
        EXPECT_EQ(s.length(), c.length);
        EXPECT_EQ(s.capacity(), c.capacity);
        EXPECT_EQ(text_of(s), text);
        // The byte at index length must be the terminating NUL, which the spare byte of the block
        // leaves room for.
        EXPECT_EQ(s.c_str()[c.length], '\0');
    }
    EXPECT_EQ(String().capacity(), 15);
    EXPECT_EQ(String().length(), 0);
    EXPECT_STREQ(String().c_str(), "");

    // An empty byte range, as an empty line or lexeme hands over, may have no address.
    String from_nothing{std::string_view()};
    EXPECT_EQ(from_nothing.length(), 0);
    EXPECT_EQ(from_nothing.capacity(), 15);
    EXPECT_STREQ(from_nothing.c_str(), "");
}

TEST(StringSizing, AppendPastFifteenBytesKeepsEverything) {
    String s("0123456789abcde");
    ASSERT_EQ(s.capacity(), 15);
    // The sixteenth byte overflows capacity 15, so the block doubles from 16 to 32.
    s.append('f');
    EXPECT_EQ(s.capacity(), 31);
    EXPECT_EQ(s.length(), 16);
    EXPECT_EQ(text_of(s), "0123456789abcdef");
    EXPECT_EQ(s.c_str()[16], '\0');
}

TEST(StringSizing, CopyAssignAndConcatFollowTheRuleNotTheSourceCapacity) {
    String grown = of_length(33);  // grown by doubling: 15 -> 31 -> 63
    ASSERT_EQ(grown.capacity(), 63);

    // The copy is sized from the length 33 (block 48, capacity 47), not from the source's grown
    // capacity of 63.
    String copy(grown);
    EXPECT_EQ(copy.capacity(), 47);
    EXPECT_EQ(text_of(copy), std::string(33, 'x'));

    String assigned;
    assigned.assign(grown);
    EXPECT_EQ(assigned.capacity(), 47);
    EXPECT_EQ(text_of(assigned), std::string(33, 'x'));

    String big(std::string(20, 'b').c_str());
    ASSERT_EQ(big.capacity(), 31);
    // Assigning shorter text shrinks the capacity back to the rule for the new length: 3 bytes
    // gives 15.
    big.assign("abc");
    EXPECT_EQ(big.capacity(), 15);
    EXPECT_EQ(text_of(big), "abc");

    String left("0123456789");
    String right("abcdefghij");
    // 10 + 10 = 20 bytes gives block 32 and capacity 31; concat returns a new String and leaves
    // both operands as they were.
    String joined = left.concat(right);
    EXPECT_EQ(text_of(joined), "0123456789abcdefghij");
    EXPECT_EQ(joined.capacity(), 31);
    EXPECT_EQ(text_of(left.concat("!")), "0123456789!");
    EXPECT_EQ(text_of(left), "0123456789");
    EXPECT_EQ(text_of(right), "abcdefghij");
}

TEST(StringSizing, SelfAssignmentKeepsTheText) {
    // Lengths 15 and 16 sit on either side of the first block boundary, and 40 is a grown buffer.
    for (int length : {3, 15, 16, 40}) {
        SCOPED_TRACE(length);
        String s = of_length(length, 'q');
        const String& same = s;
        // Self-assignment through a reference to the same object must not drop the text.
        s.assign(same);
        EXPECT_EQ(text_of(s), std::string(static_cast<std::size_t>(length), 'q'));

        // The text handed in may be the String's own buffer.
        s.assign(s.c_str());
        EXPECT_EQ(text_of(s), std::string(static_cast<std::size_t>(length), 'q'));
    }
}

TEST(StringSizing, AppendGrowsByDoublingTheBlock) {
    constexpr int total = 100000;
    String s;
    int reallocations = 0;
    std::int32_t previous = s.capacity();
    for (int i = 0; i < total; ++i) {
        s.append(static_cast<char>('a' + i % 26));
        if (s.capacity() != previous) {
            ++reallocations;
            // Each growth doubles the block (capacity + 1); for example, capacity 15 becomes 31
            // and 31 becomes 63.
            EXPECT_EQ(s.capacity() + 1, 2 * (previous + 1)) << "at length " << s.length();
            previous = s.capacity();
        }
        // At every length, capacity + 1 stays a multiple of 16.
        ASSERT_EQ((s.capacity() + 1) % 16, 0);
    }
    // 16 -> 32 -> ... -> 131072 bytes: 13 new blocks for 100000 bytes.
    EXPECT_EQ(reallocations, 13);
    // The final block of 131072 bytes minus the terminator byte.
    EXPECT_EQ(s.capacity(), 131071);
    ASSERT_EQ(s.length(), total);
    std::string_view text = s.view();
    // Every byte must survive the 13 reallocations in order.
    for (int i = 0; i < total; ++i) {
        ASSERT_EQ(text[static_cast<std::size_t>(i)], static_cast<char>('a' + i % 26)) << i;
    }
    EXPECT_EQ(s.c_str()[total], '\0');
}

// ---- String comparison and fill -----------------------------------------------------------------

TEST(StringCompare, EqualityIsByteExactUpToTheFirstNul) {
    String with_nul("ab");
    with_nul.append('\0');
    with_nul.append('c');
    ASSERT_EQ(with_nul.length(), 4);
    EXPECT_EQ(with_nul.view(), std::string_view("ab\0c", 4));

    // Comparison stops at the first NUL, so "ab\0c" equals "ab" even though its length is 4, and
    // this holds from either side.
    EXPECT_TRUE(with_nul.equals("ab"));
    EXPECT_TRUE(with_nul.equals(String("ab")));
    EXPECT_TRUE(String("ab").equals(with_nul));
    EXPECT_FALSE(with_nul.differs("ab"));

    EXPECT_FALSE(String("ab").equals("Ab"));
    EXPECT_TRUE(String("ab").differs("Ab"));
    // A proper prefix is not equal, in either direction.
    EXPECT_FALSE(String("ab").equals("abc"));
    EXPECT_FALSE(String("abc").equals(String("ab")));
    EXPECT_TRUE(String("").equals(""));
}

TEST(StringFill, OnlyAValidRangeIsFilled) {
    struct Case {
        int from;
        int to;
        const char* expected;
    };
    // Judging by these cases, only a range with 0 <= from < to <= length is filled, over [from,
    // to); any other range changes nothing at all.
    const Case cases[] = {
        {2, 5, "ab###fg"}, {0, 7, "#######"}, {6, 7, "abcdef#"},
        {2, 8, "abcdefg"},   // past the end: nothing, not even the part inside
        {3, 3, "abcdefg"},   // empty
        {5, 2, "abcdefg"},   // reversed
        {-1, 3, "abcdefg"},  // starts before the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        String s("abcdefg");
        s.fill(c.from, c.to, '#');
        EXPECT_EQ(text_of(s), c.expected);
        // Filling never changes the length.
        EXPECT_EQ(s.length(), 7);
    }
}

// ---- StringList ---------------------------------------------------------------------------------

TEST(StringListTest, AtWalksThroughTheCursorAndFallsBackToTheFirst) {
    StringList list;
    EXPECT_EQ(list.size(), 0);
    // On an empty list, at returns null for any index.
    EXPECT_EQ(list.at(0), nullptr);

    list.push(String("zero"));
    list.push(String("one"));
    list.push(String("two"));
    ASSERT_EQ(list.size(), 3);

    // at(2) walks ahead and leaves the cursor on node 2; asking for index 1 afterwards restarts
    // from the first node.
    EXPECT_EQ(text_of(*list.at(2)), "two");
    EXPECT_EQ(text_of(*list.at(1)), "one");  // behind the cursor: from the first node
    EXPECT_EQ(text_of(*list.at(2)), "two");
    EXPECT_EQ(text_of(*list.at(0)), "zero");
    // On a non-empty list, an out-of-range index (3, -1 or 7) returns the first element, not null.
    EXPECT_EQ(text_of(*list.at(3)), "zero");
    EXPECT_EQ(text_of(*list.at(-1)), "zero");
    // A miss leaves the cursor where it was: stepping on still works.
    EXPECT_EQ(text_of(*list.at(1)), "one");
    EXPECT_EQ(text_of(*list.at(7)), "zero");
    EXPECT_EQ(text_of(*list.at(2)), "two");
}

TEST(StringListTest, HoldsCopiesAndHandsOutTheStoredElement) {
    StringList list;
    String original = of_length(20, 'o');
    for (int i = 0; i < 20; ++i) original.append('o');  // length 40, capacity 63
    ASSERT_EQ(original.capacity(), 63);
    // push stores a copy, so the fill on the original that follows does not reach the list.
    list.push(original);
    original.fill(0, 40, '#');
    EXPECT_EQ(text_of(*list.at(0)), std::string(40, 'o'));
    EXPECT_EQ(list.at(0)->capacity(), 47);  // a copy sized by the rule

    // at hands out the stored element itself, so writing through it changes what the list holds.
    list.at(0)->fill(0, 3, '#');
    EXPECT_EQ(text_of(*list.at(0)), "###" + std::string(37, 'o'));
}

TEST(StringListTest, ClearedListIsEmptyAndUsable) {
    StringList list;
    for (const char* s : {"a", "b", "c"}) list.push(String(s));
    ASSERT_NE(list.at(2), nullptr);
    // at(2) above moved the cursor; clear must reset it too, or the next lookup could use a freed
    // node.
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.at(0), nullptr);
    list.push(String("d"));
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(text_of(*list.at(0)), "d");

    std::string seen;
    list.push(String("e"));
    // for_each visits the elements in push order.
    list.for_each([&](const String& s) { seen += text_of(s); });
    EXPECT_EQ(seen, "de");
}

// ---- PointerList --------------------------------------------------------------------------------

struct Counted {
    // Counts live instances in a counter owned by the caller: incremented on construction,
    // decremented on destruction.
    explicit Counted(int id, int& alive) : id(id), alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int id;
    int& alive;
};

TEST(PointerListTest, NeverDestroysWhatItPointsTo) {
    int alive = 0;
    std::vector<std::unique_ptr<Counted>> owned;
    for (int i = 0; i < 5; ++i) owned.push_back(std::make_unique<Counted>(i, alive));
    {
        PointerList<Counted> list;
        for (auto& item : owned) list.push(item.get());
        // The list only borrows the pointers; the unique_ptrs in owned keep the objects alive.
        EXPECT_EQ(list.size(), 5);
        EXPECT_EQ(list.take_last()->id, 4);
    }
    // Still 5 after the list is destroyed and after take_last, so neither destroys its elements.
    EXPECT_EQ(alive, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(owned[static_cast<std::size_t>(i)]->id, i);
}

TEST(PointerListTest, AtFollowsTheSameCursorRules) {
    int values[3] = {10, 11, 12};
    PointerList<int> list;
    EXPECT_EQ(list.at(0), nullptr);
    for (int& v : values) list.push(&v);
    EXPECT_EQ(list.at(2), &values[2]);
    EXPECT_EQ(list.at(1), &values[1]);
    // Out-of-range indices fall back to the first element here too.
    EXPECT_EQ(list.at(3), &values[0]);
    EXPECT_EQ(list.at(-1), &values[0]);
}

TEST(PointerListTest, TakeLastUnlinksTheTail) {
    int values[5] = {0, 1, 2, 3, 4};
    PointerList<int> list;
    // take_last on an empty list returns null.
    EXPECT_EQ(list.take_last(), nullptr);
    for (int i = 0; i < 3; ++i) list.push(&values[i]);

    // The cursor rests on the node taken out: later lookups must not use it.
    EXPECT_EQ(list.at(2), &values[2]);
    EXPECT_EQ(list.take_last(), &values[2]);
    EXPECT_EQ(list.size(), 2);
    // With only two nodes left, index 2 is out of range, so the first element is returned instead
    // of the unlinked node.
    EXPECT_EQ(list.at(2), &values[0]);  // out of range now
    list.push(&values[3]);
    EXPECT_EQ(list.at(2), &values[3]);

    // Two in a row, not right after a push.
    EXPECT_EQ(list.take_last(), &values[3]);
    EXPECT_EQ(list.take_last(), &values[1]);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0), &values[0]);
    list.push(&values[4]);
    std::vector<int*> seen;
    list.for_each([&](int* p) { seen.push_back(p); });
    // After the mixed takes and pushes, for_each still walks from head to tail in order.
    EXPECT_EQ(seen, (std::vector<int*>{&values[0], &values[4]}));

    EXPECT_EQ(list.take_last(), &values[4]);
    EXPECT_EQ(list.take_last(), &values[0]);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_EQ(list.take_last(), nullptr);
    list.push(&values[1]);
    EXPECT_EQ(list.at(0), &values[1]);
}

// ---- Name index ------------------------------------------------------------------------------

struct Named {
    std::string name;
};
struct NameOfNamed {
    // The key extractor the index uses to read an object's name; the view points into the Named,
    // which made keeps alive.
    std::string_view operator()(const Named* named) const { return named->name; }
};

// The first object of a name wins; names that differ only in length, in a byte past the
// eighth or in their last byte stay apart; absent names, the empty one included, find nothing;
// all of it holds across the table's growth.
TEST(NameIndexTest, FirstOfANameWinsAndEveryOtherNameStaysApart) {
    // Owns every Named, so each pointer the index holds stays valid throughout the test.
    std::vector<std::unique_ptr<Named>> made;
    auto make = [&](std::string name) {
        made.push_back(std::make_unique<Named>(Named{std::move(name)}));
        return made.back().get();
    };
    NameIndex<Named, NameOfNamed> index;
    EXPECT_EQ(index.find("x"), nullptr);
    std::vector<Named*> firsts;
    for (int i = 0; i < 5000; ++i) {
        std::string name = "name_" + std::to_string(i);
        // Every third i uses a run of 'a' of length i % 40 + 1, so these names recur with period
        // 120; for example, i = 0 and i = 120 both give "a", and the second insert returns the
        // first object.
        if (i % 3 == 0) name = std::string(static_cast<std::size_t>(i % 40 + 1), 'a');
        Named* first = make(name);
        Named* kept = index.insert(first);
        // Only an object that the index actually took is recorded as a first.
        if (kept == first) firsts.push_back(first);
        // A repeated name is refused, and insert returns the object already kept.
        EXPECT_EQ(index.insert(make(name)), kept);  // a second of the name is not taken
    }
    for (Named* first : firsts) EXPECT_EQ(index.find(first->name), first) << first->name;
    // Each entry misses differently: the empty name, a prefix, one past the last number, a leading
    // zero, one 'a' past the longest run of 40, a difference in the ninth byte, and a case
    // difference.
    std::vector<std::string> absents = {"",      "name_",           "name_5000",
                                        "name_00", std::string(41, 'a'), std::string(8, 'a') + "b",
                                        "Name_1"};
    for (const std::string& absent : absents) {
        EXPECT_EQ(index.find(absent), nullptr) << absent;
    }
    index.clear();
    // After clear, even names that were present are gone.
    EXPECT_EQ(index.find("name_1"), nullptr);
    // Reserving a small size on the cleared index must still leave it usable for inserts.
    index.reserve(3);
    EXPECT_EQ(index.insert(firsts[0]), firsts[0]);
    EXPECT_EQ(index.find(firsts[0]->name), firsts[0]);
}

}  // namespace
}  // namespace cullsrc
