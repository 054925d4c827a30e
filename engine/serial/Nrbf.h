// Binary object serialisation in the MS-NRBF format: how save records, the record index and the
// statistics become file bytes and back, byte-compatible with the platform's binary formatter.
//
// The graph is described in C++ types; members, their names and their order come from the type
// descriptions (engine/reflect/Describe.h). How C++ types stand for the format's types:
//
//   bool, int8/16/32/64, uint8/16/32/64, float, double   the primitives
//   std::string                      a string (a null string reads as empty)
//   std::optional<X>                 X that may be null (strings, lists, arrays, dictionaries)
//   a described enum (TAVREL_ENUM)   the enum, stored as its underlying number; declare `: int`
//   std::shared_ptr<T>, T described  a class object: may be null; an object reached twice is
//                                    written once and referred to by id, and reads back as one
//                                    object; a cycle does not read (records are trees with sharing)
//   T held by value, T described     a value type (struct), written inline where it stands
//   std::vector<X>                   List<X>
//   engine::nrbf::Array<X>           X[] (a single-dimensional array)
//   std::map<K, V>                   Dictionary<K, V>, K an integer or an enum (pairs in key order)
//   engine::Dictionary<K, V>         the same, pairs in its enumeration order (read back in that order)
//
// Later record classes follow that rule: a field whose declared type is a class is a shared_ptr,
// one whose type is a struct is a value. Members marked NonSerialized in their description are left
// out of files and come back empty, as do members that a file lacks (older files; the upgrade steps of the
// callers fill them). Objects are read without their constructors' values: every described member
// that the file does not hold is reset to its empty value after default construction.
//
// The reader builds only the types the caller names: the root type and what its members reach, each
// class matched by its full name (namespace included), never by library name, and the standard
// list and dictionary shapes. A file's class must carry a subset of its described members with the
// described types; anything else, and any length, count, id or reference that the bytes do not
// bear out, fails the read with a reason. Depth and the work done are bounded by the file's size.
//
// Our classes are written under one library name; the default is the name of the assembly whose
// classes mirror ours, so that the platform's formatter binds them. Single-threaded per call; the
// only state kept between calls is each thread's spare room for the next read.
#pragma once

#include "engine/serial/NrbfDecl.h"

// The codecs and the binder behind the two calls of NrbfDecl.h.
#include "engine/serial/NrbfDetail.h"
