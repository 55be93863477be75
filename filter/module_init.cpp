// The module's load and unload notifications: the filter keeps no state
// outside its instances, so there is nothing to set up or tear down.
// The module library needs at least one source of its own besides the
// filter's static library; this is it.
namespace {
[[maybe_unused]] constexpr int kModuleHasNoGlobalState = 0;
} // namespace
