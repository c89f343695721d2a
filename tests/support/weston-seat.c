/*
 * A seat for the headless compositor, loaded into it with --modules: a keyboard and a pointer
 * that the tests press through a socket, and the compositor's list of windows read back.
 *
 * The headless backend makes no seat, so without one a client gets no key, no pointer and no
 * clipboard (a data device belongs to a seat). The keys go through the compositor's own seat
 * code, its keyboard focus and wl_keyboard, as a real keyboard's would.
 *
 * The socket is the path KZ_WESTON_CONTROL names. A test connects, writes one line and reads
 * the answer until the compositor closes the connection:
 *   key CODE 1|0          an evdev key code pressed (1) or released (0); answers "ok"
 *   motion X Y            the pointer to a place on the output; answers "ok"
 *   button CODE 1|0       an evdev button pressed or released; answers "ok"
 *   windows               one line per window, top of the stack first:
 *                         "X Y WIDTH HEIGHT PID FOCUS TITLE": the window's geometry on the
 *                         output, and FOCUS 1 when the window has the keyboard, else 0;
 *                         a popup menu is a window without a title
 */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

/* Exported by libweston 10 for its backends; their header is not installed. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec,
                      const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void weston_seat_release(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

struct test_seat
{
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int listener;
    char path[sizeof(((struct sockaddr_un *)0)->sun_path)];
    struct wl_event_source *source;
    struct wl_listener destroy;
};

static void write_all(int fd, const char *text, size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= (size_t)written;
    }
}

static void write_windows(struct test_seat *test, int fd)
{
    struct weston_keyboard *keyboard = weston_seat_get_keyboard(&test->seat);
    struct weston_layer *layer;
    struct weston_view *view;

    wl_list_for_each(layer, &test->compositor->layer_list, link)
    {
        wl_list_for_each(view, &layer->view_list.link, layer_link.link)
        {
            struct weston_desktop_surface *window =
                weston_surface_get_desktop_surface(view->surface);
            if (!window || !weston_view_is_mapped(view))
                continue;
            struct weston_geometry geometry = weston_desktop_surface_get_geometry(window);
            /* A popup's view is placed relative to its parent's. */
            float x = 0;
            float y = 0;
            weston_view_to_global_float(view, geometry.x, geometry.y, &x, &y);
            const char *title = weston_desktop_surface_get_title(window);
            char line[1024];
            int length = snprintf(line, sizeof line, "%d %d %d %d %d %d %s\n", (int)x, (int)y,
                                  geometry.width, geometry.height,
                                  (int)weston_desktop_surface_get_pid(window),
                                  keyboard->focus == view->surface, title ? title : "");
            if (length > 0)
                write_all(fd, line,
                          (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
        }
    }
}

static const char *run(struct test_seat *test, const char *request, int fd)
{
    struct timespec now;
    unsigned int code = 0;
    int state = 0;
    double x = 0;
    double y = 0;

    weston_compositor_get_time(&now);
    if (sscanf(request, "key %u %d", &code, &state) == 2) {
        notify_key(&test->seat, &now, code,
                   state ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
        return "ok\n";
    }
    if (sscanf(request, "motion %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(&test->seat, &now, x, y);
        notify_pointer_frame(&test->seat);
        return "ok\n";
    }
    if (sscanf(request, "button %u %d", &code, &state) == 2) {
        notify_button(&test->seat, &now, (int32_t)code,
                      state ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&test->seat);
        return "ok\n";
    }
    if (strncmp(request, "windows", 7) == 0) {
        write_windows(test, fd);
        return "";
    }
    return "unknown request\n";
}

static int answer(int fd, uint32_t mask, void *data)
{
    struct test_seat *test = data;
    (void)mask;

    int connection = accept(fd, NULL, NULL);
    if (connection < 0)
        return 0;
    /* A test that connects and writes nothing must not hold the compositor. */
    struct timeval limit = {2, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char request[256];
    size_t length = 0;
    while (length < sizeof request - 1) {
        ssize_t got = read(connection, request + length, sizeof request - 1 - length);
        if (got <= 0)
            break;
        length += (size_t)got;
        if (memchr(request, '\n', length))
            break;
    }
    request[length] = '\0';
    const char *reply = run(test, request, connection);
    write_all(connection, reply, strlen(reply));
    close(connection);
    return 0;
}

static void destroy(struct wl_listener *listener, void *data)
{
    struct test_seat *test = wl_container_of(listener, test, destroy);
    (void)data;

    wl_event_source_remove(test->source);
    close(test->listener);
    unlink(test->path);
    weston_seat_release(&test->seat);
    free(test);
}

static int listen_at(const char *path)
{
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (strlen(path) >= sizeof address.sun_path)
        return -1;
    strcpy(address.sun_path, path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    unlink(path);
    if (bind(fd, (struct sockaddr *)&address, sizeof address) < 0 || listen(fd, 8) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    const char *path = getenv("KZ_WESTON_CONTROL");
    if (!path || !*path) {
        weston_log("kz-weston-seat: KZ_WESTON_CONTROL names no socket\n");
        return -1;
    }
    struct test_seat *test = calloc(1, sizeof *test);
    if (!test)
        return -1;
    test->compositor = compositor;
    snprintf(test->path, sizeof test->path, "%s", path);
    test->listener = listen_at(path);
    if (test->listener < 0) {
        weston_log("kz-weston-seat: cannot listen at %s\n", path);
        free(test);
        return -1;
    }
    weston_seat_init(&test->seat, compositor, "default");
    if (weston_seat_init_keyboard(&test->seat, NULL) < 0 ||
        weston_seat_init_pointer(&test->seat) < 0) {
        weston_log("kz-weston-seat: no keyboard or pointer\n");
        weston_seat_release(&test->seat);
        close(test->listener);
        free(test);
        return -1;
    }
    test->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display),
                                        test->listener, WL_EVENT_READABLE, answer, test);
    weston_compositor_add_destroy_listener_once(compositor, &test->destroy, destroy);
    return 0;
}
