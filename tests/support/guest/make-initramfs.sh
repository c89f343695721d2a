#!/bin/bash
# Builds the guest's initramfs: busybox, the modules that reach the host's root over virtio-9p
# (in the order modules.dep gives, each after what it needs) and an /init that mounts that root
# read-only under a tmpfs overlay and hands over to the guest's init script.
#   make-initramfs.sh KERNEL_VERSION OUTPUT GUEST_INIT
set -euo pipefail
version=$1
output=$2
guest_init=$3
modules=/lib/modules/$version
if [ ! -f "$modules/modules.dep" ]; then
    echo "no modules for kernel $version in $modules" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/dev" "$work/proc" "$work/lower" "$work/upper" "$work/newroot" \
    "$work/modules"
# busybox-static's: nothing else is in the initramfs for a dynamic one to load.
cp /bin/busybox "$work/bin/busybox"

# Each module after the modules it needs: modules.dep lists a module's needs, the deepest last.
declare -A loaded=()
order=()
add_module() {
    local name=$1 line path dep i
    line=$(grep -E "^([^:]*/)?${name}\.ko(\.[a-z]+)?:" "$modules/modules.dep" || true)
    if [ -z "$line" ]; then
        if grep -qE "(^|/)${name}\.ko" "$modules/modules.builtin"; then
            return
        fi
        echo "module $name is neither in modules.dep nor built in" >&2
        exit 1
    fi
    path=${line%%:*}
    [ -n "${loaded[$path]:-}" ] && return
    loaded[$path]=1
    local deps=(${line#*:})
    for ((i = ${#deps[@]} - 1; i >= 0; i--)); do
        dep=$(basename "${deps[$i]}")
        add_module "${dep%%.ko*}"
    done
    order+=("$path")
}
for name in virtio_pci 9pnet_virtio 9p overlay; do
    add_module "$name"
done

loads=""
for path in "${order[@]}"; do
    copy=$(basename "$path")
    cp "$modules/$path" "$work/modules/$copy"
    loads+="/bin/busybox insmod /modules/$copy"$'\n'
done

cat > "$work/init" <<INIT
#!/bin/busybox sh
/bin/busybox mount -t devtmpfs dev /dev
exec </dev/console >/dev/console 2>&1
/bin/busybox mount -t proc proc /proc
$loads
/bin/busybox mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,ro root /lower || exec /bin/busybox sh
/bin/busybox mount -t tmpfs -o mode=0755 upper /upper
/bin/busybox mkdir /upper/data /upper/work
/bin/busybox mount -t overlay -o lowerdir=/lower,upperdir=/upper/data,workdir=/upper/work root /newroot || exec /bin/busybox sh
/bin/busybox umount /proc
/bin/busybox mount --move /dev /newroot/dev
exec /bin/busybox switch_root /newroot $guest_init
INIT
chmod 755 "$work/init"
(cd "$work" && find . | /bin/busybox cpio -o -H newc 2>/dev/null) > "$output"
