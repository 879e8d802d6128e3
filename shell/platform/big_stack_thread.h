// Runs a function on a dedicated thread with an exact stack size, whatever the environment says
// about default stacks (std::thread cannot promise one), and waits for it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace shell {

inline constexpr std::size_t kConfigThreadStackBytes = 8u * 1024u * 1024u;

// nullopt when fn ran to its end; otherwise the system's reason the thread could not be created.
std::optional<std::string> run_on_thread_with_stack(std::size_t stack_bytes, const char* name,
                                                    const std::function<void()>& fn);

}  // namespace shell
