#pragma once

#include <functional>

// Ending the program: every window closes at once, nothing is asked and nothing saved.
// Tests replace the final step so that the test run itself goes on.
namespace program {

void exit();
void setExitHandler(std::function<void()> handler);
int exitCount();

} // namespace program
