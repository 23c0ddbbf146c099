/* The objects of a host written in C, and the module's side as such a host sees it.
 *
 * Its objects are what a host built by another compiler hands over: a pointer to a table of
 * function pointers, with no C++ type information behind it. Reference counts and the host's
 * counters are atomic, so the objects may be used from several threads at once. */
#ifndef ZOLODLV_C_HOST_OBJECTS_H
#define ZOLODLV_C_HOST_OBJECTS_H

#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <uchar.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QP6_CALL __stdcall
#else
#define QP6_CALL
#endif

typedef uint8_t qp6Bool;
typedef struct {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
} tGUID;

extern const tGUID kIidHttp;
extern const tGUID kIidHttp2;

extern atomic_int failures;
#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      atomic_fetch_add(&failures, 1);                                         \
    }                                                                         \
  } while (0)

typedef struct Object Object;
typedef int32_t(QP6_CALL* QueryFn)(Object* self, const tGUID* iid, void** out);
typedef int32_t(QP6_CALL* CountFn)(Object* self);

struct Object {
  const void* table;
  atomic_int references;
};

/* The host application object and its XML command interface, which answers GetOrder with an
 * open order and counts the VoidOrder commands. */
extern Object host;
extern Object xml;
extern atomic_int voids;
extern atomic_int buffersOut; /* host byte buffers handed out and not given back */

/* What the host's parameters say: the log file (text parameter 0), log level 2, and whether the
 * system runs in test mode (#SYS#TestMode). */
void SetHostLog(const char* logName, int testMode);

/* A response stream that keeps what is written to it. */
typedef struct {
  Object base;
  char bytes[4096];
  int32_t size;
} Stream;
void InitStream(Stream* stream);

/* ---- the module's side: its exports and the first slots of its objects ---- */

typedef struct {
  QueryFn QueryInterface;
  CountFn AddRef, Release;
} UnknownTable;
typedef struct {
  UnknownTable unknown;
  void(QP6_CALL* getHTTPContent)(Object* self, const char16_t* url, int32_t unused, Object* request,
                                 Object* response, int32_t* status);
} HttpTable;
typedef struct {
  UnknownTable unknown;
  void(QP6_CALL* getHTTPContent2)(Object* self, const char* request, Object* requestStream,
                                  Object* response, int32_t* status);
} Http2Table;

#define TABLE(object, type) ((const type*)(object)->table)

typedef qp6Bool(QP6_CALL* InitDllFn)(uint32_t, uint32_t, int32_t, uint32_t, void*, int32_t*);
typedef void(QP6_CALL* DoneDllFn)(void);
typedef int32_t(QP6_CALL* GetInterfaceFn)(int32_t*, Object*, int32_t, Object**);

typedef struct {
  void* library;
  InitDllFn initDll;
  DoneDllFn doneDll;
  GetInterfaceFn getServer;
} Module;

/* Loads the module by its path and finds its entry points; 0 when that failed (and said why). */
int OpenModule(const char* path, Module* module);
/* INITDLL with type 3, then GetQP6ServerInterface with version 22 for the host object. */
Object* StartModule(const Module* module);

/* An export of any library as a generic function pointer, to be cast to its own type. */
typedef void (*AnyFn)(void);
AnyFn Entry(void* library, const char* name);

#endif
