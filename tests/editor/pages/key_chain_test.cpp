#include "editor/keys/key_chain.h"

#include <gtest/gtest.h>

namespace {

using editor::KeyChain;
using editor::KeyHook;

TEST(KeyChain, HooksAreAskedInTheirOrderAndEndWithTheirHold) {
  KeyChain chain;
  std::string asked;
  const auto hook = [&asked](char name, bool takes) {
    return [&asked, name, takes](const ui::KeyEvent&) { return asked += name, takes; };
  };
  KeyChain::Hold chop = chain.Set(KeyHook::LiveChop, hook('c', true));
  KeyChain::Hold browser = chain.Set(KeyHook::InstrumentBrowser, hook('b', false));
  EXPECT_TRUE(chain.Offer({}));
  EXPECT_EQ(asked, "bc");
  chop.Release();
  asked.clear();
  EXPECT_FALSE(chain.Offer({}));
  EXPECT_EQ(asked, "b");
}

TEST(KeyChain, AnOldHoldLeavesTheHookThatReplacedIt) {
  KeyChain chain;
  auto first = std::make_unique<KeyChain::Hold>(chain.Set(KeyHook::WavetableRename, [](auto&) { return false; }));
  KeyChain::Hold second = chain.Set(KeyHook::WavetableRename, [](auto&) { return true; });
  first.reset();
  EXPECT_TRUE(chain.Offer({}));
  KeyChain::Hold moved = std::move(second);
  EXPECT_TRUE(chain.Offer({}));
  moved = {};
  EXPECT_FALSE(chain.Offer({}));
  EXPECT_FALSE(chain.Undo(false));
}

}  // namespace
