#pragma once

// Marks the toolkit's classes that are used across its shared library: the services the host program creates and
// the application library takes back from the host's table by qobject_cast, which needs the one meta-object of the
// toolkit's DLL. On Windows they are exported by the toolkit and imported by everyone else (data such as a Q_OBJECT's
// staticMetaObject cannot be reached through an import library without it); elsewhere every symbol of the library is
// visible as it is, and the mark is empty.
#if defined(_WIN32)
#if defined(toolkit_EXPORTS)
#define TOOLKIT_EXPORT __declspec(dllexport)
#else
#define TOOLKIT_EXPORT __declspec(dllimport)
#endif
#else
#define TOOLKIT_EXPORT
#endif

// The same for the classes of toolkit_core (the library on Qt Core and Network alone) that the host creates and the
// application takes back by qobject_cast.
#if defined(_WIN32)
#if defined(toolkit_core_EXPORTS)
#define TOOLKIT_CORE_EXPORT __declspec(dllexport)
#else
#define TOOLKIT_CORE_EXPORT __declspec(dllimport)
#endif
#else
#define TOOLKIT_CORE_EXPORT
#endif
