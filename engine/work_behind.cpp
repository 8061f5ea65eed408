#include "engine/work_behind.h"

#include <exception>
#include <utility>

#include "picture/helper_thread.h"

void CWorkBehind::Start(const PassCopy& pass, const DibImage& source, std::unique_ptr<DibImage> pWork)
{
    Stop();
    m_bStop = false;
    // The picture is the helper's from its start; should no thread start, it is still here.
    auto pLent = std::make_shared<Made>();
    pLent->pWork = std::move(pWork);
    std::promise<Made> promise;
    std::future<Made> made = promise.get_future();
    try {
        m_thread = StartHelperThread([this, pass, &source, pLent, promise = std::move(promise)]() mutable {
            Made result;
            result.pWork = std::move(pLent->pWork);
            try {
                result.bMade = MakeWholeResult(pass, source, *result.pWork, &m_bStop);
            } catch (const std::exception&) {
                result.bMade = false;  // made again when it is asked for, where a failure can be told
            }
            promise.set_value(std::move(result));
        });
        m_made = std::move(made);
    } catch (const std::exception&) {
        // No thread or no memory for the copy: the picture comes back unmade, and the result
        // is made when it is asked for.
        std::promise<Made> back;
        m_made = back.get_future();
        pLent->bMade = false;
        back.set_value(std::move(*pLent));
    }
}

CWorkBehind::Made CWorkBehind::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (!m_made.valid())
        return {};
    return m_made.get();
}

CWorkBehind::Made CWorkBehind::Stop()
{
    m_bStop = true;
    Made made = Finish();
    made.bMade = false;
    return made;
}
