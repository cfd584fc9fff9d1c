/*
 * Checks that a hook set on a key chain answers offered keys for just as long as its hold lasts.
 */
#include "editor/keys/key_chain.h"

#include <gtest/gtest.h>

namespace {

using editor::KeyChain;
using editor::KeyHook;

TEST(KeyChain, AHookIsAskedUntilItsHoldEnds) {
  KeyChain chain;
  int asked = 0;
  bool takes = false;
  // Counts the call before answering, so the refused key counts too: two calls by the end.
  KeyChain::Hold chop = chain.Set(KeyHook::LiveChop, [&](const ui::KeyEvent&) { return ++asked, takes; });
  EXPECT_FALSE(chain.Offer({}));
  takes = true;
  EXPECT_TRUE(chain.Offer({}));
  chop.Release();
  EXPECT_FALSE(chain.Offer({}));
  EXPECT_EQ(asked, 2);
}

TEST(KeyChain, AnOldHoldLeavesTheHookThatReplacedIt) {
  KeyChain chain;
  auto first = std::make_unique<KeyChain::Hold>(chain.Set(KeyHook::LiveChop, [](auto&) { return false; }));
  KeyChain::Hold second = chain.Set(KeyHook::LiveChop, [](auto&) { return true; });
  // Ends the older hold after its hook was replaced; the newer function must still answer.
  first.reset();
  EXPECT_TRUE(chain.Offer({}));
  KeyChain::Hold moved = std::move(second);
  EXPECT_TRUE(chain.Offer({}));
  // Assigning an empty hold releases the hook.
  moved = {};
  EXPECT_FALSE(chain.Offer({}));
  EXPECT_FALSE(chain.Undo(false));
}

}  // namespace
