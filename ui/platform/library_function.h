#pragma once

#include <dlfcn.h>

// Sets `function` to the function `name` of the opened `library`; false when it has none. The
// function's type comes from the library's own header, so that a call is checked as if linked.
template <typename Function>
bool Resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}
