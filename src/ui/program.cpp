/*
 * Exiting hides every screen, then runs the registered handler, or quits the event loop if none is
 * set. The calls are counted.
 */
#include "program.h"

#include "screens.h"

#include <QCoreApplication>

namespace program {

namespace {

std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}

int& count()
{
    static int n = 0;
    return n;
}

} // namespace

void exit()
{
    ++count();
    Screens::instance().hideAll();
    if (handler())
        handler()();
    else
        QCoreApplication::quit();
}

void setExitHandler(std::function<void()> h)
{
    handler() = std::move(h);
    // Registering a handler also resets the exit count to zero.
    count() = 0;
}

int exitCount()
{
    return count();
}

} // namespace program
