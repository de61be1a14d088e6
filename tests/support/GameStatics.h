#pragma once
// The game's statics that outlive a scene (published instances, the progress record, the
// fight's death flags, the menu's panel list) and the time scale, put back as a new process
// has them. The game itself resets only some of them, in the first hooks of its scenes; a
// test that starts a fresh engine calls this first, so nothing of an earlier test leaks in.
namespace pb::test {

void ResetGameStatics();

}  // namespace pb::test
