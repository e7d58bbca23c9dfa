int total;
/* <script>window.__pwned = 1</script> before the error */
int main() {
    total = 1;
    5;
    return total;
}
