#pragma once
// Property descriptions of the component streaming encoding, shared by the
// style tables and the table bodies of a note's document. Each description
// writes its property when it differs from the default (or always, when it
// has none) and reads one stored value into an object.

#include "notes/core/RVFStyleCodec.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace RVFProps {

template <typename S> struct TPropDef {
    QByteArray Name;
    std::function<void(const S&, TRVFValueWriter&)> Write;
    std::function<bool(S&, TRVFValueReader&)> Read;
};

template <typename S> using TPropDefs = std::vector<TPropDef<S>>;

// An accessor is a generic lambda returning a reference to the field, so one
// serves for reading and writing.

template <typename S, typename A> TPropDef<S> IntProp(const char* name, A acc, int def) {
    QByteArray n(name);
    return {n,
            [=](const S& s, TRVFValueWriter& w) {
                if (acc(s) != def) {
                    w.WritePropName(n);
                    w.WriteInteger(acc(s));
                }
            },
            [=](S& s, TRVFValueReader& r) { return r.ReadInteger(acc(s)); }};
}

template <typename S, typename A> TPropDef<S> BoolProp(const char* name, A acc, bool def) {
    QByteArray n(name);
    return {n,
            [=](const S& s, TRVFValueWriter& w) {
                if (acc(s) != def) {
                    w.WritePropName(n);
                    w.WriteBool(acc(s));
                }
            },
            [=](S& s, TRVFValueReader& r) { return r.ReadBool(acc(s)); }};
}

// A string is written when it is not empty, so an empty one reads back as the
// default of a new style; a stored empty string reads as that default too.
template <typename S, typename A> TPropDef<S> StringProp(const char* name, A acc) {
    QByteArray n(name);
    return {n,
            [=](const S& s, TRVFValueWriter& w) {
                if (!acc(s).isEmpty()) {
                    w.WritePropName(n);
                    w.WriteString(acc(s));
                }
            },
            [=](S& s, TRVFValueReader& r) {
                QString value;
                if (!r.ReadString(value)) return false;
                if (!value.isEmpty()) acc(s) = value;
                return true;
            }};
}

// An integer stored as an identifier when it has one.
using TToIdent = std::optional<QByteArray> (*)(int);
using TFromIdent = std::optional<int> (*)(const QByteArray&);

template <typename S, typename A>
TPropDef<S> IdentIntProp(const char* name, A acc, std::optional<int> def, TToIdent toIdent,
                         TFromIdent fromIdent) {
    QByteArray n(name);
    return {n,
            [=](const S& s, TRVFValueWriter& w) {
                const int value = acc(s);
                if (def && value == *def) return;
                w.WritePropName(n);
                if (const auto ident = toIdent(value))
                    w.WriteIdent(*ident);
                else
                    w.WriteInteger(value);
            },
            [=](S& s, TRVFValueReader& r) {
                quint8 type = 0;
                if (!r.ReadType(type)) return false;
                if (type == rvvaIdent) {
                    QByteArray ident;
                    if (!r.ReadIdentValue(ident)) return false;
                    const auto value = fromIdent(ident);
                    if (!value)
                        return r.Fail(
                            QStringLiteral("unknown identifier %1").arg(QString::fromLatin1(ident)));
                    acc(s) = *value;
                    return true;
                }
                qint32 value = 0;
                if (!r.ReadIntegerValue(type, value)) return false;
                acc(s) = value;
                return true;
            }};
}

inline std::optional<QByteArray> ColorIdentOf(int value) {
    return ColorToIdent(value);
}
inline std::optional<int> ColorOfIdent(const QByteArray& ident) {
    return IdentToColor(ident);
}

template <typename S, typename A> TPropDef<S> ColorProp(const char* name, A acc, std::optional<TColor> def) {
    return IdentIntProp<S>(name, acc, def, ColorIdentOf, ColorOfIdent);
}
template <typename S, typename A> TPropDef<S> CharsetProp(const char* name, A acc, std::optional<int> def) {
    return IdentIntProp<S>(name, acc, def, CharsetToIdent, IdentToCharset);
}
template <typename S, typename A> TPropDef<S> CursorProp(const char* name, A acc, int def) {
    return IdentIntProp<S>(name, acc, def, CursorToIdent, IdentToCursor);
}

using TNames = std::vector<const char*>;

template <typename S, typename A> TPropDef<S> EnumProp(const char* name, A acc, TNames names, int def) {
    QByteArray n(name);
    return {n,
            [=](const S& s, TRVFValueWriter& w) {
                const int value = int(acc(s));
                if (value == def || value < 0 || value >= int(names.size())) return;
                w.WritePropName(n);
                w.WriteIdent(names[size_t(value)]);
            },
            [=](S& s, TRVFValueReader& r) {
                QByteArray ident;
                if (!r.ReadIdent(ident)) return false;
                for (size_t i = 0; i < names.size(); ++i) {
                    if (ident.compare(names[i], Qt::CaseInsensitive) == 0) {
                        acc(s) = std::remove_reference_t<decltype(acc(s))>(i);
                        return true;
                    }
                }
                return r.Fail(QStringLiteral("unknown identifier %1").arg(QString::fromLatin1(ident)));
            }};
}

// A set of bits, member i being bit i; always written when it has no default.
template <typename S, typename A>
TPropDef<S> SetProp(const char* name, A acc, TNames names, std::optional<quint32> def) {
    QByteArray n(name);
    return {n,
            [=](const S& s, TRVFValueWriter& w) {
                const quint32 value = acc(s);
                if (def && value == *def) return;
                QList<QByteArray> members;
                for (size_t i = 0; i < names.size(); ++i)
                    if (value & (1u << i)) members.append(names[i]);
                w.WritePropName(n);
                w.WriteSet(members);
            },
            [=](S& s, TRVFValueReader& r) {
                QList<QByteArray> members;
                if (!r.ReadSet(members)) return false;
                quint32 value = 0;
                for (const QByteArray& member : members) {
                    size_t i = 0;
                    while (i < names.size() && member.compare(names[i], Qt::CaseInsensitive) != 0)
                        ++i;
                    if (i == names.size())
                        return r.Fail(
                            QStringLiteral("unknown set member %1").arg(QString::fromLatin1(member)));
                    value |= 1u << i;
                }
                acc(s) = value;
                return true;
            }};
}


// Reads the value of the property named name through the first description
// of that name (compared without case); false with a message when there is
// none or the value does not read.
template <typename S>
bool ReadProp(const TPropDefs<S>& defs, const QByteArray& name, S& object, TRVFValueReader& r,
              const char* what) {
    for (const auto& def : defs)
        if (name.compare(def.Name, Qt::CaseInsensitive) == 0) return def.Read(object, r);
    return r.Fail(QStringLiteral("unknown %1 property %2").arg(QLatin1String(what), QString::fromLatin1(name)));
}

template <typename S> void WriteProps(const TPropDefs<S>& defs, const S& object, TRVFValueWriter& w) {
    for (const auto& def : defs)
        def.Write(object, w);
}

} // namespace RVFProps
