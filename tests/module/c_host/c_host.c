/* A host written in C loads the built module and serves one order through it.
 *
 * Usage: c_host MODULE LOGFILE. Exit code 0 when every check holds; otherwise each failed check
 * is printed. */
#include <stdio.h>
#include <string.h>

#include "host_objects.h"

/* Drives the module as a plain C program would: it loads it, fetches order 77, deletes the same
   order and checks the answers and the reference counts. main sets the order of events: log name,
   load, start, serve, release, doneDll, and only then the checks that the counts are back at zero.
   Failed checks don't stop the run but add to the shared failures counter, which decides the exit
   code. */
static const char* logName = "";

/* Reads at most the first 65535 bytes, keeping one for the terminator. A log that can't be opened
   counts as empty text, so the answer is 0. */
static int LogHolds(const char* piece) {
  FILE* file = fopen(logName, "rb");
  static char text[65536];
  size_t n = 0;
  if (file != NULL) {
    n = fread(text, 1, sizeof text - 1, file);
    fclose(file);
  }
  text[n] = '\0';
  return strstr(text, piece) != NULL;
}

static void ServeOneOrder(Object* server) {
  Object* http = NULL;
  Object* http2 = NULL;
  CHECK(TABLE(server, UnknownTable)->QueryInterface(server, &kIidHttp, (void**)&http) == 0);
  CHECK(TABLE(server, UnknownTable)->QueryInterface(server, &kIidHttp2, (void**)&http2) == 0);
  if (http == NULL || http2 == NULL) return;

  Stream response;
  InitStream(&response);
  int32_t status = 0;
  TABLE(http, HttpTable)
      ->getHTTPContent(http, u"/zolo_getorder/77.xml", 0, NULL, &response.base, &status);
  CHECK(status == 200);
  CHECK(strstr(response.bytes, "<Order guid=\"{G-C}\" version=\"3\">") != NULL);
  /* InitStream starts the count at 1, so exactly 1 here means the module gave back every reference
     it took. */
  CHECK(response.base.references == 1);

  Stream voided;
  InitStream(&voided);
  status = 202;
  TABLE(http2, Http2Table)
      ->getHTTPContent2(http2,
                        "<Request><URL>/zolo_getorder/77.xml</URL><Method>DELETE</Method>"
                        "</Request>",
                        NULL, &voided.base, &status);
  /* The host's ProcessXMLCommand raises this count, so the DELETE must have reached it as exactly
     one VoidOrder command. */
  CHECK(voids == 1);
  CHECK(voided.base.references == 1);

  CHECK(TABLE(http, UnknownTable)->Release(http) >= 1);
  CHECK(TABLE(http2, UnknownTable)->Release(http2) >= 1);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: c_host MODULE LOGFILE\n");
    return 2;
  }
  logName = argv[2];
  /* A log left by an earlier run could satisfy the " Destroy" check at the end. */
  remove(logName);
  SetHostLog(logName, 0);
  Module module;
  if (!OpenModule(argv[1], &module)) return 2;

  Object* server = StartModule(&module);
  CHECK(host.references >= 1);
  if (server != NULL) {
    ServeOneOrder(server);
    /* Both interfaces were released in ServeOneOrder, so this must be the last reference to the
       server. */
    CHECK(TABLE(server, UnknownTable)->Release(server) == 0);
  }
  module.doneDll();

  CHECK(host.references == 0);
  CHECK(xml.references == 0);
  CHECK(buffersOut == 0);
  CHECK(LogHolds(" Destroy"));
  if (failures == 0) printf("the C host served an order and got every reference back\n");
  return failures == 0 ? 0 : 1;
}
