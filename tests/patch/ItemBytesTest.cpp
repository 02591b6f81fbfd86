// Item bytes kept in shared blocks: they stay valid wherever items go.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "unitGeneral.h"
#include "unitIPS.h"

namespace tarnix {
namespace {

using test::Plain;

TEST(ItemBytes, BuiltOneAtATimeHoldTheirBytes) {
    const TItemBytes none;
    EXPECT_TRUE(none.empty());
    EXPECT_NE(none.data(), nullptr);
    const TItemBytes bytes(std::string("a\0b", 3));
    EXPECT_EQ(bytes.View(), std::string_view("a\0b", 3));
    EXPECT_EQ(bytes[2], 'b');
    EXPECT_EQ(bytes.substr(1), std::string_view("\0b", 2));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("a\0b", 3));
}

TEST(ItemBytes, CopiesShareAndMovesEmptyTheSource) {
    TItemBytes first("shared");
    TItemBytes copy = first;
    EXPECT_EQ(copy.data(), first.data());
    TItemBytes moved = std::move(first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(moved, copy);
    const TItemBytes& same = copy;
    copy = same;
    moved = TItemBytes("other");
    EXPECT_EQ(copy.View(), "shared");
    EXPECT_EQ(moved.View(), "other");
}

TEST(ItemBytes, EqualWhereverKept) {
    TItemArena arena;
    EXPECT_EQ(arena.Copy("abc"), TItemBytes("abc"));
    EXPECT_FALSE(arena.Copy("abc") == TItemBytes("abd"));
    EXPECT_EQ(arena.Copy(""), TItemBytes());
}

// Items made by a reader share blocks with all the other items of the patch;
// they must outlive the patch, the arena and their neighbours.
TEST(ItemBytes, ItemsOutliveThePatchTheyCameFrom) {
    std::vector<TPatchItem> kept;
    {
        TIps ips;
        ips.Items = {Plain(1, "one"), Plain(2, std::string(60000, 'x')), Plain(3, "three")};
        const TBytes file = ips.Serialize();
        kept = TIps::Parse(file).Items;
    }
    TPatch other;
    other.Items = {kept[0], kept[2]};
    kept.clear();
    EXPECT_EQ(other.Items, (std::vector<TPatchItem>{Plain(1, "one"), Plain(3, "three")}));
}

// Items dropped together, a block at a time, give up exactly the counts
// they held: runs of items sharing a block, an own block between them, an
// item without bytes. Copies kept elsewhere keep their bytes, and (under the
// sanitizers) no block outlives its last item or goes before it.
TEST(ItemBytes, DroppedTogetherAsTheyWouldBeOneByOne) {
    TIps source;
    source.Items = {Plain(1, "one"), Plain(2, "two"), Plain(3, "three")};
    const TBytes file = source.Serialize();
    std::vector<TPatchItem> kept;
    {
        TSharedBytes shared;
        std::memcpy(shared.Resize(file.size()), file.data(), file.size());
        TPatch patch;
        patch.Items = TIps::Parse(shared.View(), &shared).Items;
        patch.Items.insert(patch.Items.begin() + 1, Plain(9, "own"));
        patch.Items.push_back(TPatchItem{});
        patch.Items.push_back(patch.Items[0]);
        kept = {patch.Items[0], patch.Items[1], patch.Items[3]};
        std::vector<TPatchItem> dropped = patch.Items;
        TItemBytes::DropAll(dropped, [](TPatchItem& item) -> TItemBytes& { return item.Data; });
        for (const TPatchItem& item : dropped)
            EXPECT_TRUE(item.Data.empty()) << item.Offset;
    }
    EXPECT_EQ(kept, (std::vector<TPatchItem>{Plain(1, "one"), Plain(9, "own"), Plain(3, "three")}));
}

// A reader given the file's bytes shares them: its items point into them,
// and keep them alive when the file's bytes and the patch are gone.
TEST(SharedBytes, ItemsOfAReaderShareTheFileAndOutliveIt) {
    TIps ips;
    ips.Items = {Plain(1, "one"), Plain(2, std::string(40000, 'x')), Plain(3, "three"),
                 Plain(50000, std::string(40000, 'y'))};
    const TBytes file = ips.Serialize();
    std::vector<TPatchItem> kept;
    {
        TSharedBytes shared;
        std::memcpy(shared.Resize(file.size()), file.data(), file.size());
        kept = TIps::Parse(shared.View(), &shared).Items;
        for (const TPatchItem& item : kept)
            EXPECT_TRUE(shared.Holds(item.Data.View())) << item.Offset;
    }
    EXPECT_EQ(kept, ips.Items);
}

// Growing keeps the bytes there were; only bytes inside are shared.
TEST(SharedBytes, GrowKeepingTheirBytesAndShareOnlyWhatLiesInside) {
    TSharedBytes shared;
    EXPECT_EQ(shared.Resize(0), nullptr);
    std::memcpy(shared.Resize(5), "abcde", 5);
    const TItemBytes early = shared.Share(shared.View().substr(1, 3));
    std::memcpy(shared.Resize(200000) + 5, "fgh", 3);
    EXPECT_EQ(shared.View().substr(0, 8), "abcdefgh");
    EXPECT_EQ(early.View(), "bcd");

    const std::string outside = "abc";
    EXPECT_FALSE(shared.Holds(outside));
    EXPECT_FALSE(shared.Holds(shared.View().substr(0, 0)));
    EXPECT_TRUE(shared.Holds(shared.View()));
    EXPECT_FALSE(shared.Holds(std::string_view(shared.View().data() + 1, shared.View().size())));
    EXPECT_THROW(shared.Share(outside), std::logic_error);

    TItemArena arena(&shared);
    const TItemBytes inside = arena.Copy(shared.View().substr(5, 3));
    const TItemBytes copied = arena.Copy(outside);
    EXPECT_EQ(inside.data(), shared.View().data() + 5);
    EXPECT_FALSE(shared.Holds(copied.View()));
    EXPECT_EQ(copied.View(), "abc");
}

// Bytes kept for later come out in the order they went in, across blocks and
// with bytes big enough for a block of their own among them.
TEST(ItemArena, HandsOutKeptBytesInOrder) {
    std::vector<std::string> pieces;
    for (int i = 0; i < 5000; ++i)
        pieces.push_back(
            std::string(static_cast<std::size_t>(1 + i % 97), static_cast<char>('a' + i % 26)));
    pieces.insert(pieces.begin() + 1234, std::string(50000, 'B'));
    pieces.insert(pieces.begin() + 10, "");
    std::vector<TItemBytes> handedOut;
    {
        TItemArena arena;
        for (const std::string& piece : pieces)
            arena.Keep(piece);
        for (const std::string& piece : pieces)
            handedOut.push_back(arena.Next(piece.size()));
    }
    ASSERT_EQ(handedOut.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        ASSERT_EQ(handedOut[i].View(), pieces[i]) << i;
}

TEST(ItemArena, RefusesToHandOutWhatWasNotKept) {
    TItemArena arena;
    EXPECT_THROW(arena.Next(1), std::logic_error);
    arena.Keep("waiting");
    EXPECT_THROW(arena.Copy("x"), std::logic_error);
    EXPECT_THROW(arena.Next(8), std::logic_error);
    EXPECT_EQ(arena.Next(7).View(), "waiting");
}

} // namespace
} // namespace tarnix
