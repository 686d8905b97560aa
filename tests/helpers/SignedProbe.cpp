// A small program that the build signs as the test publisher, for the signature checks.
int main() { return 0; }
