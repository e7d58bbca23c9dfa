// main reaches f, which reads x; nothing calls g.
int x;
int g() { return 1; }
int f() { return x; }
int main() { f(); }
