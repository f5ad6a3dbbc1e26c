#pragma once
// The one way core code reports an outcome: a value, or the sentence that
// says why there is none. The core writes the specific sentence with its
// context ("field Title: 1024 bytes expected, 12 found"); the window adds at
// most one frame around it and never repeats it.
//
//   TResult<QByteArray> ReadAll(QIODevice& device);
//   if (const auto bytes = ReadAll(device)) Use(*bytes); else Say(bytes.Error());
//
// TResult<> (void) carries only success or the message.

#include <QString>

#include <optional>
#include <utility>

// A failure's message; converts to any TResult so a function can `return
// TFailure(tr(...))` whatever its value type.
struct TFailure {
    QString Message;
    explicit TFailure(QString message) : Message(std::move(message)) {}
};

template <typename T = void>
class [[nodiscard]] TResult {
public:
    TResult(T value) : Stored(std::move(value)) {}
    TResult(TFailure failure) : Message(std::move(failure.Message)) {}

    bool Ok() const { return Stored.has_value(); }
    explicit operator bool() const { return Ok(); }

    // The value; only on success.
    T& Value() & { return *Stored; }
    const T& Value() const& { return *Stored; }
    T&& Value() && { return std::move(*Stored); }
    T& operator*() & { return *Stored; }
    const T& operator*() const& { return *Stored; }
    T* operator->() { return &*Stored; }
    const T* operator->() const { return &*Stored; }
    T ValueOr(T fallback) const { return Stored ? *Stored : std::move(fallback); }

    // Why there is no value; empty on success.
    const QString& Error() const { return Message; }

private:
    std::optional<T> Stored;
    QString Message;
};

template <>
class [[nodiscard]] TResult<void> {
public:
    TResult() = default;
    TResult(TFailure failure) : Failed(true), Message(std::move(failure.Message)) {}

    bool Ok() const { return !Failed; }
    explicit operator bool() const { return Ok(); }
    const QString& Error() const { return Message; }

private:
    bool Failed = false;
    QString Message;
};

inline TResult<> Success() {
    return {};
}
