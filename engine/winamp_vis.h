/* The published visualisation-module interface: a module library exports
   winampVisGetHeader, whose header hands out modules by index until the getter
   returns null. Window and library handles keep their natural size here; a
   module built for this interface on this platform takes them as pointers. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SV_VIS_HEADER_VERSION 0x101

typedef struct winampVisModule {
    char* description;
    void* hwndParent;   /* the host's window for the module */
    void* hDllInstance; /* the module library's handle */
    int sRate;          /* sample rate, filled by the host */
    int nCh;            /* channel count, filled by the host */
    int latencyMs;
    int delayMs; /* between two renders; 0 = the host's default */
    int spectrumNch;
    int waveformNch;
    unsigned char spectrumData[2][576];
    unsigned char waveformData[2][576];
    void (*Config)(struct winampVisModule* module);
    int (*Init)(struct winampVisModule* module);   /* 0 = success */
    int (*Render)(struct winampVisModule* module); /* 0 = go on, 1 = end */
    void (*Quit)(struct winampVisModule* module);
    void* userData;
} winampVisModule;

typedef struct winampVisHeader {
    int version; /* SV_VIS_HEADER_VERSION */
    char* description;
    winampVisModule* (*getModule)(int index);
} winampVisHeader;

/* The one export of a module library. */
typedef winampVisHeader* (*winampVisGetHeaderType)(void);
#define SV_VIS_GET_HEADER "winampVisGetHeader"

#ifdef __cplusplus
}
#endif
