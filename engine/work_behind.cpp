#include "engine/work_behind.h"

#include <exception>

#include "picture/helper_thread.h"

bool CWorkBehind::Start(const PassCopy& pass, const DibImage& source, DibImage& work)
{
    Stop();
    m_bStop = false;
    m_bMade = false;
    try {
        m_thread = StartHelperThread([this, pass, &source, &work] {
            try {
                m_bMade = MakeWholeResult(pass, source, work, &m_bStop);
            } catch (const std::exception&) {
                m_bMade = false;  // made again when it is asked for, where a failure can be told
            }
        });
    } catch (const std::exception&) {
        // No thread or no memory for the copy: the result is made when it is asked for.
        return false;
    }
    return true;
}

bool CWorkBehind::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_bMade;
}

void CWorkBehind::Stop()
{
    m_bStop = true;
    Finish();
    m_bMade = false;
}
