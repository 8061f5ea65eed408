// Values typed into a row's box, taken as a release of the row's trackbar would take them.
#pragma once

class CTypedValues {
public:
    // What taking a value needs of the window.
    class Host {
    public:
        // The window's timers: OnTimer is to be called with nIdEvent after nElapse ms.
        virtual void StartTimer(unsigned nIdEvent, unsigned nElapse) = 0;
        virtual void StopTimer(unsigned nIdEvent) = 0;
        // The row's typed value checked and, when it passes, taken as its trackbar's
        // release takes it; false when it did not pass (the message has been shown).
        virtual bool TakeTypedValue(int nRow) = 0;

    protected:
        ~Host() = default;
    };

    explicit CTypedValues(Host& host) : m_host(host) {}

    // The row's box changed: its value is taken after a pause in typing.
    void Typed(int nRow);
    // The row's box lost the focus: a value typed into it is taken now. False when the
    // typed value was refused.
    bool Commit(int nRow);
    bool CommitAll();
    // The row's value was taken some other way: nothing typed waits any more.
    void Taken(int nRow) { m_bTyped[nRow] = false; }
    // True when the timer was one of ours.
    bool OnTimer(unsigned nIdEvent);

private:
    Host& m_host;
    bool m_bTyped[3] = {};  // a box's typed value not yet taken
};
