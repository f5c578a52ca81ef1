/* The least a program can cost to start and end: linked statically, it
   does nothing. */
int main(void) { return 0; }
