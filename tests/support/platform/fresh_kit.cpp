// The plug-in kit's stand-ins live for the whole process, as the real services do: each test
// starts from the kit of a fresh process (desktop mode, nothing loaded or signed in, no
// listeners, no calls or events left over from an earlier test).
#include "per_test_reset.h"
#include "platform/kit_simulator.h"

namespace {

const test_support::ResetEachTest freshKit{[] { platform::KitSimulator::instance().reset(); }};

}  // namespace
