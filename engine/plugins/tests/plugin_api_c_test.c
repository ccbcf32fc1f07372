/* The published plug-in header compiles as C (C11, no extensions), and a C
   plug-in can start, join and release an instance thread through the
   platform library. Exits 0 on success. */
#include "engine/plugin_api.h"

#include <stdio.h>
#include <string.h>

static void countOnce(void* context) {
    ++*(int*)context;
}

int main(void) {
    comInitRec init;
    int ran = 0;
    memset(&init, 0, sizeof init);
    init.threadHandle = svCreatePluginThread(countOnce, &ran, &init.threadId);
    if (!init.threadHandle || init.threadId == 0) {
        fputs("no thread\n", stderr);
        return 1;
    }
    if (!svJoinPluginThread(init.threadHandle, 5000) || ran != 1) {
        fputs("the body did not run once\n", stderr);
        return 1;
    }
    svReleasePluginThread(init.threadHandle);
    return 0;
}
