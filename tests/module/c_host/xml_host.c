/* A host that embeds the module and uses libxml2 and libxslt itself, as a program that loads
 * plug-ins may. Before it loads the module it sets its own memory functions, error functions
 * and libxslt security preferences; it loads its own error service (errors32.DLL, which keeps
 * lines as libxml2 strings); it runs GETs on several threads in test mode while threads of its
 * own parse and free documents, and sets its memory functions again between rounds. Then threads
 * of its own set one of libxml2's per-thread defaults each (empty tags, indentation, blank text,
 * DTD loading, node callbacks, ...) and ask for the order: each body must be byte for byte the
 * one the other threads got, and the setting still the thread's afterwards. Every one of those
 * settings must still be the host's, every answer right, and nothing may have crashed.
 *
 * Usage: xml_host MODULE ERROR-SERVICE. Exit code 0 when every check holds. */
#include <dlfcn.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <libxslt/security.h>
#include <libxslt/xsltutils.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "host_objects.h"

enum { kGetThreads = 4, kGetsPerThread = 25, kRounds = 3, kParserThreads = 2 };

/* ---- the host's own memory functions: two sets, each counting its calls ---- */

static atomic_long allocations[2];

#define MEMORY_SET(n)                                 \
  static void* Malloc##n(size_t size) {               \
    atomic_fetch_add(&allocations[n], 1);             \
    return malloc(size);                              \
  }                                                   \
  static void* Realloc##n(void* block, size_t size) { \
    atomic_fetch_add(&allocations[n], 1);             \
    return realloc(block, size);                      \
  }                                                   \
  static char* Strdup##n(const char* text) {          \
    atomic_fetch_add(&allocations[n], 1);             \
    return strdup(text);                              \
  }                                                   \
  static void Free##n(void* block) { free(block); }
MEMORY_SET(0)
MEMORY_SET(1)

typedef struct {
  xmlFreeFunc free;
  xmlMallocFunc malloc;
  xmlReallocFunc realloc;
  xmlStrdupFunc strdup;
} MemorySet;
static const MemorySet kMemorySets[2] = {{Free0, Malloc0, Realloc0, Strdup0},
                                         {Free1, Malloc1, Realloc1, Strdup1}};

static void UseMemorySet(int n) {
  const MemorySet* set = &kMemorySets[n];
  CHECK(xmlGcMemSetup(set->free, set->malloc, set->malloc, set->realloc, set->strdup) == 0);
}

static int IsMemorySet(int n) {
  xmlFreeFunc f = NULL;
  xmlMallocFunc m = NULL, atomicMalloc = NULL;
  xmlReallocFunc r = NULL;
  xmlStrdupFunc s = NULL;
  xmlGcMemGet(&f, &m, &atomicMalloc, &r, &s);
  const MemorySet* set = &kMemorySets[n];
  return f == set->free && m == set->malloc && atomicMalloc == set->malloc && r == set->realloc &&
         s == set->strdup;
}

/* ---- the host's own error functions ---- */

static int hostContext;
static atomic_int mainThreadErrors, newThreadErrors, xsltErrors;

static void MainGeneric(void* context, const char* message, ...) {
  (void)context, (void)message;
  atomic_fetch_add(&mainThreadErrors, 1);
}
static void MainStructured(void* context, xmlErrorPtr error) {
  (void)context, (void)error;
  atomic_fetch_add(&mainThreadErrors, 1);
}
static void NewThreadGeneric(void* context, const char* message, ...) {
  (void)context, (void)message;
  atomic_fetch_add(&newThreadErrors, 1);
}
static void NewThreadStructured(void* context, xmlErrorPtr error) {
  (void)context, (void)error;
  atomic_fetch_add(&newThreadErrors, 1);
}
static void XsltGeneric(void* context, const char* message, ...) {
  (void)context, (void)message;
  atomic_fetch_add(&xsltErrors, 1);
}

static xsltSecurityPrefsPtr hostPreferences;

static void SetHostsOwn(void) {
  UseMemorySet(0);
  xmlInitParser();
  xmlSetGenericErrorFunc(&hostContext, MainGeneric);
  xmlSetStructuredErrorFunc(&hostContext, MainStructured);
  xmlThrDefSetGenericErrorFunc(&hostContext, NewThreadGeneric);
  xmlThrDefSetStructuredErrorFunc(&hostContext, NewThreadStructured);
  xsltSetGenericErrorFunc(&hostContext, XsltGeneric);
  hostPreferences = xsltNewSecurityPrefs();
  xsltSetSecurityPrefs(hostPreferences, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
  xsltSetDefaultSecurityPrefs(hostPreferences);
}

/* The calling thread's libxml2 error functions are the ones a thread starts with (the host's
 * thread defaults), or on the main thread the ones the host set for it. */
static int ThreadHandlersAreTheHosts(int mainThread) {
  if (xmlGenericErrorContext != &hostContext || xmlStructuredErrorContext != &hostContext) {
    return 0;
  }
  if (mainThread) return xmlGenericError == MainGeneric && xmlStructuredError == MainStructured;
  return xmlGenericError == NewThreadGeneric && xmlStructuredError == NewThreadStructured;
}

static void CheckProcessSettings(int memorySet) {
  CHECK(IsMemorySet(memorySet));
  CHECK(ThreadHandlersAreTheHosts(1));
  CHECK(xsltGenericError == XsltGeneric && xsltGenericErrorContext == &hostContext);
  CHECK(xsltGetDefaultSecurityPrefs() == hostPreferences);
}

/* ---- the host's own XML work, on threads of its own while the module serves ---- */

static atomic_int serving;
static atomic_int parserFailures;

static void* ParseAndFree(void* unused) {
  (void)unused;
  static const char kGood[] = "<doc><line n=\"1\">text</line><line n=\"2\"/></doc>";
  static const char kBroken[] = "<doc><line></doc>";
  while (atomic_load(&serving)) {
    xmlDocPtr doc = xmlReadMemory(kGood, (int)strlen(kGood), "good.xml", NULL, 0);
    if (doc == NULL || xmlDocGetRootElement(doc) == NULL) atomic_fetch_add(&parserFailures, 1);
    xmlFreeDoc(doc);
    /* Its own parse errors reach the host's handlers of this thread, never the module's. */
    const int before = atomic_load(&newThreadErrors);
    xmlDocPtr broken = xmlReadMemory(kBroken, (int)strlen(kBroken), "broken.xml", NULL, 0);
    xmlFreeDoc(broken);
    if (broken != NULL || atomic_load(&newThreadErrors) == before) {
      atomic_fetch_add(&parserFailures, 1);
    }
    if (!ThreadHandlersAreTheHosts(0)) atomic_fetch_add(&parserFailures, 1);
  }
  return NULL;
}

/* ---- GETs through the module ---- */

static Object* http;
static char firstBody[4096];
static pthread_mutex_t firstBodyLock = PTHREAD_MUTEX_INITIALIZER;
static atomic_int wrongAnswers;

static void CheckAnswer(const Stream* response, int32_t status) {
  int right = status == 200 && strstr(response->bytes,
                                      "<Order guid=\"{G-C}\" version=\"3\">"
                                      "<Session line_guid=\"{S-C}\"><Dish/>"
                                      "</Session></Order>\r\n") != NULL;
  pthread_mutex_lock(&firstBodyLock);
  if (firstBody[0] == '\0') strcpy(firstBody, response->bytes);
  right = right && strcmp(firstBody, response->bytes) == 0;
  pthread_mutex_unlock(&firstBodyLock);
  if (!right) {
    fprintf(stderr, "wrong answer %d: %s\n", (int)status, response->bytes);
    atomic_fetch_add(&wrongAnswers, 1);
  }
}

static void* ServeGets(void* unused) {
  (void)unused;
  for (int i = 0; i < kGetsPerThread; ++i) {
    Stream response;
    InitStream(&response);
    int32_t status = 500;
    TABLE(http, HttpTable)
        ->getHTTPContent(http, u"/zolo_getorder/77.xml", 0, NULL, &response.base, &status);
    CheckAnswer(&response, status);
    /* The module borrowed this thread's error functions for its own calls only. */
    if (!ThreadHandlersAreTheHosts(0)) atomic_fetch_add(&wrongAnswers, 1);
  }
  return NULL;
}

static void RunRound(void) {
  pthread_t parsers[kParserThreads], getters[kGetThreads];
  atomic_store(&serving, 1);
  for (int i = 0; i < kParserThreads; ++i) pthread_create(&parsers[i], NULL, ParseAndFree, NULL);
  for (int i = 0; i < kGetThreads; ++i) pthread_create(&getters[i], NULL, ServeGets, NULL);
  for (int i = 0; i < kGetThreads; ++i) pthread_join(getters[i], NULL);
  atomic_store(&serving, 0);
  for (int i = 0; i < kParserThreads; ++i) pthread_join(parsers[i], NULL);
}

/* ---- the host's own libxml2 defaults for the thread that calls the module ---- */

/* Each setting is made on a thread of its own, which then asks for the order: the body must be
 * byte for byte the one every other thread got, and the setting still the host's afterwards. */
static atomic_int hostNodeCallbacks;
static void CountNode(xmlNodePtr node) {
  (void)node;
  atomic_fetch_add(&hostNodeCallbacks, 1);
}
static const char kHostIndent[] = "\t";

#define THREAD_DEFAULT(variable, value)                    \
  static void Set_##variable(void) { variable = (value); } \
  static int Holds_##variable(void) { return variable == (value); }
THREAD_DEFAULT(xmlSaveNoEmptyTags, 1)
THREAD_DEFAULT(xmlIndentTreeOutput, 0)
THREAD_DEFAULT(xmlTreeIndentString, kHostIndent)
THREAD_DEFAULT(xmlKeepBlanksDefaultValue, 0)
THREAD_DEFAULT(xmlLoadExtDtdDefaultValue, XML_DETECT_IDS | XML_COMPLETE_ATTRS)
THREAD_DEFAULT(xmlDoValidityCheckingDefaultValue, 1)
THREAD_DEFAULT(xmlPedanticParserDefaultValue, 1)
THREAD_DEFAULT(xmlLineNumbersDefaultValue, 1)
THREAD_DEFAULT(xmlSubstituteEntitiesDefaultValue, 1)
THREAD_DEFAULT(xmlGetWarningsDefaultValue, 0)
THREAD_DEFAULT(xmlParserDebugEntities, 1)
THREAD_DEFAULT(xmlBufferAllocScheme, XML_BUFFER_ALLOC_DOUBLEIT)
THREAD_DEFAULT(xmlDefaultBufferSize, 100)
/* xmlRegisterNodeDefault sets the main thread's callback whichever thread calls it (libxml2
 * 2.9); it also turns the callbacks on, which is all it is called for here. */
static void Set_NodeCallbacks(void) {
  xmlRegisterNodeDefault(NULL);
  xmlRegisterNodeDefaultValue = CountNode;
  xmlDeregisterNodeDefaultValue = CountNode;
}
static int Holds_NodeCallbacks(void) {
  return xmlRegisterNodeDefaultValue == CountNode && xmlDeregisterNodeDefaultValue == CountNode &&
         atomic_load(&hostNodeCallbacks) == 0;
}

typedef struct {
  const char* name;
  void (*set)(void);
  int (*holds)(void);
} ThreadDefault;
#define ENTRY(variable) \
  { #variable, Set_##variable, Holds_##variable }
static const ThreadDefault kThreadDefaults[] = {
    ENTRY(xmlSaveNoEmptyTags),
    ENTRY(xmlIndentTreeOutput),
    ENTRY(xmlTreeIndentString),
    ENTRY(xmlKeepBlanksDefaultValue),
    ENTRY(xmlLoadExtDtdDefaultValue),
    ENTRY(xmlDoValidityCheckingDefaultValue),
    ENTRY(xmlPedanticParserDefaultValue),
    ENTRY(xmlLineNumbersDefaultValue),
    ENTRY(xmlSubstituteEntitiesDefaultValue),
    ENTRY(xmlGetWarningsDefaultValue),
    ENTRY(xmlParserDebugEntities),
    ENTRY(xmlBufferAllocScheme),
    ENTRY(xmlDefaultBufferSize),
    ENTRY(NodeCallbacks),
};

static void* GetWithThreadDefault(void* entry) {
  const ThreadDefault* setting = entry;
  setting->set();
  Stream response;
  InitStream(&response);
  int32_t status = 500;
  TABLE(http, HttpTable)
      ->getHTTPContent(http, u"/zolo_getorder/77.xml", 0, NULL, &response.base, &status);
  if (status != 200 || strcmp(response.bytes, firstBody) != 0) {
    fprintf(stderr, "with the host's %s on the thread: %d %s\n", setting->name, (int)status,
            response.bytes);
    atomic_fetch_add(&wrongAnswers, 1);
  }
  if (!setting->holds()) {
    fprintf(stderr, "the host's %s did not stay the thread's\n", setting->name);
    atomic_fetch_add(&wrongAnswers, 1);
  }
  return NULL;
}

static void GetWithEachThreadDefault(void) {
  for (size_t i = 0; i < sizeof kThreadDefaults / sizeof kThreadDefaults[0]; ++i) {
    pthread_t thread;
    pthread_create(&thread, NULL, GetWithThreadDefault, (void*)&kThreadDefaults[i]);
    pthread_join(thread, NULL);
  }
}

/* A thread started after the module has served starts with the host's thread defaults. */
static void* ReportNewThreadHandlers(void* result) {
  *(int*)result = ThreadHandlersAreTheHosts(0);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xml_host MODULE ERROR-SERVICE\n");
    return 2;
  }
  SetHostsOwn();
  /* The host's error service, loaded by its path before the module, as the host loads its own. */
  void* service = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  if (service == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", argv[2], dlerror());
    return 2;
  }
  typedef int32_t (*CountFnOfService)(void);
  const CountFnOfService lines = (CountFnOfService)Entry(service, "HostServiceLines");
  const CountFnOfService destroys = (CountFnOfService)Entry(service, "HostServiceDestroyLines");
  CHECK(lines != NULL && destroys != NULL);

  SetHostLog("xml_host.log", 1);
  Module module;
  if (lines == NULL || destroys == NULL || !OpenModule(argv[1], &module)) return 2;
  Object* server = StartModule(&module);
  if (server == NULL) return 1;
  CHECK(TABLE(server, UnknownTable)->QueryInterface(server, &kIidHttp, (void**)&http) == 0);
  if (http == NULL) return 1;

  for (int round = 0; round < kRounds; ++round) {
    const int memorySet = round % 2;
    const long allocationsBefore = atomic_load(&allocations[memorySet]);
    RunRound();
    CheckProcessSettings(memorySet);
    CHECK(atomic_load(&allocations[memorySet]) > allocationsBefore);
    UseMemorySet(1 - memorySet); /* between GETs, as a host may */
  }
  CHECK(firstBody[0] != '\0');
  GetWithEachThreadDefault();
  int newThreadHandlers = 0;
  pthread_t fresh;
  pthread_create(&fresh, NULL, ReportNewThreadHandlers, &newThreadHandlers);
  pthread_join(fresh, NULL);
  CHECK(newThreadHandlers);

  CHECK(atomic_load(&wrongAnswers) == 0);
  CHECK(atomic_load(&parserFailures) == 0);
  CHECK(atomic_load(&mainThreadErrors) == 0);
  CHECK(atomic_load(&xsltErrors) == 0);
  /* Test mode writes every GET's lines on its own thread: level 2, six lines a GET at least. */
  CHECK(lines() >= kRounds * kGetThreads * kGetsPerThread * 6);

  CHECK(TABLE(http, UnknownTable)->Release(http) >= 1);
  CHECK(TABLE(server, UnknownTable)->Release(server) == 0);
  module.doneDll();
  CHECK(destroys() == 1);
  CHECK(host.references == 0);
  CHECK(xml.references == 0);
  CHECK(buffersOut == 0);
  CheckProcessSettings(kRounds % 2);
  if (failures == 0)
    printf("the XML host's settings are its own after %d GETs\n",
           kRounds * kGetThreads * kGetsPerThread);
  return failures == 0 ? 0 : 1;
}
