/* The engine's demo: an application that drives the library through its C
 * interface and reports what the library tells it. */
#include <ZarvecC.h>

#include <stdio.h>

int main(void)
{
    const char* version = NULL;
    ZVBool recent = ZV_FALSE;
    int major = 0, minor = 0, revision = 0, build = 0;

    ZVVersion_GetString(&version);
    ZVVersion_GetMajor(&major);
    ZVVersion_GetMinor(&minor);
    ZVVersion_GetRevision(&revision);
    ZVVersion_GetBuild(&build);
    ZVVersion_IsAtLeast(0, 2, 0, &recent);

    printf("ZarvecC %s (major %d, minor %d, revision %d, build %d)\n",
           version != NULL ? version : "?", major, minor, revision, build);
    printf("at least 0.2.0: %s\n", recent == ZV_TRUE ? "yes" : "no");
    return version != NULL && recent == ZV_TRUE ? 0 : 1;
}
