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
        // True when the row's box holds a whole value its check would let through.
        virtual bool TypedValuePasses(int nRow) const = 0;

    protected:
        ~Host() = default;
    };

    explicit CTypedValues(Host& host) : m_host(host) {}

    // The row's box changed: its value is taken after a pause in typing when it passes its
    // check; one that does not ("", "-", "15" on the way to "150") waits for the box to be
    // left, for Enter or for 保存, which check it and say what is wrong.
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
