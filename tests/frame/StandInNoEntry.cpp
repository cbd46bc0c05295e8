// An error library without its entry point.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 0;
}
