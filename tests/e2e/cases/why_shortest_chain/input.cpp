// main reaches c both directly and through a and b; nothing calls lonely.
void c() {}
void b() { c(); }
void a() { b(); }
void lonely() { a(); }
int main() { a(); c(); }
