// main reads errno and stdout without including any header that declares them.
int main() {
    int x = errno;
    printf("%d", stdout);
    return x;
}
