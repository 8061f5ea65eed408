/*
 * Looks up libheif's functions by name at run time, so this code needs no link to it.
 */
#include "engine/heif_library.h"

#include <dlfcn.h>

namespace {

const HeifApi* Load()
{
    // Never closed: the codecs it loads stay registered for the process.
    void* pLibrary = dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary)
        return nullptr;
    static HeifApi api;
#define LUMETTO_HEIF_SYMBOL(name)                                                    \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(pLibrary, #name));          \
    if (!api.name)                                                                   \
        return nullptr;
    // One missing symbol returns null before heif_init, so callers never get a half-filled table.
    LUMETTO_HEIF_FUNCTIONS(LUMETTO_HEIF_SYMBOL)
#undef LUMETTO_HEIF_SYMBOL
    api.heif_init(nullptr);
    return &api;
}

}  // namespace

const HeifApi* LoadHeif()
{
    // Threads arriving together wait for a single Load; its null is kept too, so a failure is not
    // retried.
    static const HeifApi* const s_pApi = Load();
    return s_pApi;
}
