// Tree nodes in the process's node stretch: 32-bit child references, the
// arenas the parses cut nodes from, the shared nodes, and node sizes.
#include <gtest/gtest.h>

#include <stdint.h>

#include <thread>
#include <vector>

#include "gn_nodes.h"

namespace {

struct four {
  uint32_t production, word;
};
struct eight {
  uint32_t production;
  ag_word word;
};

TEST(NodeSpace, AReferenceReadsBackItsNodeAndNullIsZero) {
  gn_node_arena arena{};
  auto* n = static_cast<st_node*>(gn_arena_alloc(&arena, sizeof(four), alignof(four)));
  gn_ref<st_node> ref;
  ref = n;
  EXPECT_NE(ref.at, 0u);
  EXPECT_EQ(static_cast<st_node*>(ref), n);
  ref = nullptr;
  EXPECT_EQ(ref.at, 0u);
  EXPECT_EQ(static_cast<st_node*>(ref), nullptr);
  gn_arena_release(&arena);
}

TEST(NodeSpace, NodesLieOnTheirOwnAlignmentWithoutRoundingTo8) {
  gn_node_arena arena{};
  char* a = static_cast<char*>(gn_arena_alloc(&arena, 12, 4));
  char* b = static_cast<char*>(gn_arena_alloc(&arena, 12, 4));
  char* c = static_cast<char*>(gn_arena_alloc(&arena, 12, 4));
  char* d = static_cast<char*>(gn_arena_alloc(&arena, sizeof(eight), alignof(eight)));
  EXPECT_EQ(b - a, 12);
  EXPECT_EQ(c - b, 12);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 8, 0u);
  EXPECT_EQ(d - c, 12 + 4);  // c ends 4 bytes past an 8-byte boundary
  gn_arena_release(&arena);
}

TEST(NodeSpace, AnEmptiedArenaKeepsOneChunkAndStartsItAgain) {
  gn_node_arena arena{};
  void* first = gn_arena_alloc(&arena, 16, 4);
  // Over 2 MiB: a second chunk.
  for (int i = 0; i < 200000; ++i) gn_arena_alloc(&arena, 16, 4);
  EXPECT_NE(*reinterpret_cast<char**>(arena.chunks), nullptr);
  gn_arena_empty(&arena);
  EXPECT_EQ(*reinterpret_cast<char**>(arena.chunks), nullptr);
  EXPECT_EQ(gn_arena_alloc(&arena, 16, 4), first);
  gn_arena_release(&arena);
  EXPECT_EQ(arena.chunks, nullptr);
}

TEST(NodeSpace, ASharedNodeCarriesItsProductionAndIsNamedInTheStretch) {
  for (uint32_t p : {0u, 1u, GN_PRODUCTION_COUNT - 1u}) {
    st_node* n = gn_shared_node(p);
    EXPECT_EQ(n->production, p);
    EXPECT_EQ(gn_shared_node(p), n);
    EXPECT_EQ(gn_node_at(gn_ref_of(n)), n);
    EXPECT_NE(gn_ref_of(n), 0u);
  }
}

TEST(NodeSpaceDeath, ANodeOutsideTheStretchEndsTheProcess) {
  st_node outside{3};
  gn_shared_node(0);
  EXPECT_EXIT(gn_ref_of(&outside), testing::ExitedWithCode(1), "");
}

// Children take 4 bytes: the nodes of a one-line SELECT.
TEST(NodeSpace, NodesOfASelectTakeFourBytesPerChild) {
  EXPECT_EQ(sizeof(gn_P_Stmt_Sequence__Stmt_Sequence_One_Stmt), 16u);  // and a switch word
  EXPECT_EQ(sizeof(gn_P_Select_Through_Having__SELECT_KW_Opt_All_Or_Distinct_Select_Items_From_Through_Having), 16u);
  EXPECT_EQ(sizeof(gn_P_Predicate_Expr__Gen_Expression_Rel_Op_Gen_Expression), 24u);
  EXPECT_EQ(sizeof(gn_P_Where_Clause__WHERE_KW_Predicate_Expr), 16u);
  EXPECT_EQ(sizeof(gn_P_Dml_Stmt__Select_Stmt), 8u);  // its switch word goes up in the parser's value
}

// Threads cut nodes of their own arenas and give chunks back at once.
TEST(NodeSpaceThreads, FourThreadsCutAndEmptyArenasAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      gn_node_arena* arena = gn_thread_arena();
      for (int round = 0; round < 3; ++round) {
        std::vector<uint32_t> refs;
        for (uint32_t i = 0; i < 300000; ++i) {
          auto* n = static_cast<four*>(gn_arena_alloc(arena, sizeof(four), alignof(four)));
          n->production = i;
          n->word = t;
          refs.push_back(gn_ref_of(n));
        }
        for (uint32_t i = 0; i < refs.size(); ++i) {
          auto* n = reinterpret_cast<four*>(gn_node_at(refs[i]));
          if (n->production != i || n->word != static_cast<uint32_t>(t)) ++wrong[t];
        }
        gn_arena_empty(arena);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
