#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Dataset;
class TwwDBLookupCombo;

// The handler of a lookup combo's not-in-list event: a routine of some window, bound
// to that window. Two combos "have the same handler" when they call the same routine,
// whatever window it is bound to, so the program can recognise every combo bound to,
// say, TFormM::_lcInsertNotInList.
//
//     Gorod->setOnNotInList(NotInListHandler::of<&TFormM::_lcInsertNotInList>(this));
class NotInListHandler
{
public:
    // sender, its lookup dataset, the typed text, and the accept flag (true on entry;
    // false makes the combo drop the text and show its field's value again).
    using Signature = void(TwwDBLookupCombo *sender, Dataset *lookupTable, const QString &newValue, bool &accept);

    NotInListHandler() = default;

    template<auto Routine, class Receiver>
    static NotInListHandler of(Receiver *receiver)
    {
        NotInListHandler handler;
        handler.receiver_ = receiver;
        handler.call_ = &callRoutine<Routine>;
        return handler;
    }

    explicit operator bool() const { return call_ && receiver_; }
    QObject *receiver() const { return receiver_; }
    bool sameRoutine(const NotInListHandler &other) const { return call_ && call_ == other.call_; }

    void operator()(TwwDBLookupCombo *sender, Dataset *lookupTable, const QString &newValue, bool &accept) const
    {
        if (*this)
            call_(receiver_, sender, lookupTable, newValue, accept);
    }

private:
    using Caller = void (*)(QObject *, TwwDBLookupCombo *, Dataset *, const QString &, bool &);

    template<class Member>
    struct ClassOf;
    template<class Class, class Result, class... Args>
    struct ClassOf<Result (Class::*)(Args...)>
    {
        using type = Class;
    };

    // One function per routine: its address is what identifies the routine.
    template<auto Routine>
    static void callRoutine(QObject *receiver, TwwDBLookupCombo *sender, Dataset *lookupTable,
                            const QString &newValue, bool &accept)
    {
        using Class = typename ClassOf<decltype(Routine)>::type;
        (static_cast<Class *>(receiver)->*Routine)(sender, lookupTable, newValue, accept);
    }

    QPointer<QObject> receiver_;
    Caller call_ = nullptr;
};
